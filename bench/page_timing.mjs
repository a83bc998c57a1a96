// node bench/page_timing.mjs [SITE]: the page's figures in headless chromium (default site
// build-web/site, from ./build.sh web), beside a trivial page that draws one canvas frame from a
// script. Prints one line a figure:
//   page size: wasm BYTES js BYTES + BYTES (page.js, sprcut.js), compressed (br) wasm BYTES js
//     BYTES + BYTES, data BYTES (what the menu needs) + BYTES (the demo's pictures)
//   first visit transferred: BYTES (everything the server sent, the service worker's copy too)
//   first frame, cold: MS ms, trivial page MS ms, RATIO x (median of 10 fresh profiles)
//   first frame, second visit with the server stopped: MS ms, RATIO x the trivial page cold
//   page load to first menu frame: MS ms (median of 10 loads)
//   picture program size: wasm BYTES js BYTES, compressed (br) wasm BYTES js BYTES
//   adding a picture, drop to message: MS ms 640 x 480 true colour (first MS ms), MS ms indexed
//     (first MS ms); the first drop after a load includes loading the picture program, the
//     others are the median of the 5 after it
//   key press to changed canvas: MS ms (median of 40 keys)
//   idle page share of a core: MENU% menu, WORKSPACE% workspace
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {serveSite} from '../tools/serve_site.mjs';
import {findChromium, loadPage, openBrowser} from '../tests/web/browser.mjs';

const site = process.argv[2] ?? 'build-web/site';
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds));
const size = name => (existsSync(join(site, name)) ? statSync(join(site, name)).size : 0);

console.log(
    `page size: wasm ${size('sprcut.wasm')} js ${size('page.js')} + ${
        size('sprcut.js')}, compressed (br) wasm ${size('sprcut.wasm.br')} js ${
        size('page.js.br')} + ${size('sprcut.js.br')}, data ${size('demo.data.br')} + ${
        size('demo_pictures.data.br')}`);
console.log(`picture program size: wasm ${size('pictures.wasm')} js ${
    size('pictures.js')}, compressed (br) wasm ${size('pictures.wasm.br')} js ${size('pictures.js.br')}`);

const {browser, server, address, stopServer, close} = await openBrowser(site, findChromium());

// The trivial page: one script draws one frame, and notes when.
const trivialSite = mkdtempSync(join(tmpdir(), 'sprcut-trivial-'));
writeFileSync(
    join(trivialSite, 'index.html'),
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>canvas</title></head><body>' +
        '<canvas id="screen" width="320" height="200"></canvas><script src="draw.js"></script>' +
        '</body></html>\n');
writeFileSync(join(trivialSite, 'draw.js'), `const context = document.getElementById('screen').getContext('2d');
const image = context.createImageData(320, 200);
image.data.fill(255);
context.putImageData(image, 0, 0);
window.firstFrameAt = performance.now();
`);
const trivial = await serveSite(trivialSite, 0);

// Each load in a fresh profile: nothing cached, no service worker.
async function coldFirstFrame(url, firstFrame) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(firstFrame, {polling: 5});
  const at = await page.evaluate(firstFrame);
  await context.close();
  return at;
}
const cold = [];
const trivialCold = [];
for (let i = 0; i < 10; i++) {
  cold.push(await coldFirstFrame(address, () => sprcutPage.stats.firstFrameAt));
  trivialCold.push(await coldFirstFrame(trivial.address, () => window.firstFrameAt));
}
const trivialMs = median(trivialCold);
console.log(`first frame, cold: ${median(cold).toFixed(1)} ms, trivial page ${
    trivialMs.toFixed(1)} ms, ${(median(cold) / trivialMs).toFixed(2)} x (median of 10 fresh profiles)`);

// The first visit's bytes as the server sent them, headers included, until the service worker
// has its copy of the site.
const sockets = new Set();
server.on('connection', socket => sockets.add(socket));
const page = await browser.newPage();
await loadPage(page, address);
await page.waitForFunction(
    async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated',
    {polling: 50});
await pause(200);
const transferred = [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
console.log(`first visit transferred: ${transferred} bytes (the service worker's copy too)`);

// Reloads of the visited page, each to its first frame, which is the menu's.
async function reloads(count) {
  const loads = [];
  for (let i = 0; i < count; i++) {
    await loadPage(page, address);
    loads.push(await page.evaluate(() => sprcutPage.stats.firstFrameAt));
  }
  return median(loads);
}
console.log(`page load to first menu frame: ${(await reloads(10)).toFixed(1)} ms (median of 10 loads)`);

// A picture dropped on the page, to its message: the real 640 x 480 true-colour PNG and indexed
// PNG beside the project where they are, else a true-colour one the browser encodes. Each series
// starts on a page just loaded, whose first drop loads the picture program.
async function dropToMessage(name, bytes) {
  await loadPage(page, address);
  const times = [];
  for (let i = 0; i < 6; i++) {
    times.push(await page.evaluate(async (name, bytes) => {
      const messages = document.getElementById('messages');
      const count = messages.children.length;
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], name));
      const start = performance.now();
      document.body.dispatchEvent(
          new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
      while (messages.children.length === count) await new Promise(done => setTimeout(done, 1));
      return performance.now() - start;
    }, name, bytes));
  }
  return {first: times[0], later: median(times.slice(1))};
}
const realdata = new URL('../../shared/realdata/', import.meta.url).pathname;
const real = name => (existsSync(join(realdata, name)) ? Array.from(readFileSync(join(realdata, name))) : null);
const photo = real('frozenbubble_back_start.png') ?? await page.evaluate(async () => {
  const canvas = new OffscreenCanvas(640, 480);
  const context = canvas.getContext('2d');
  for (let y = 0; y < 480; y += 4) {
    for (let x = 0; x < 640; x += 4) {
      context.fillStyle = `rgb(${x % 256}, ${y % 256}, ${(x * y) % 256})`;
      context.fillRect(x, y, 4, 4);
    }
  }
  return Array.from(new Uint8Array(await (await canvas.convertToBlob()).arrayBuffer()));
});
const sheet = real('tecnoballz_all_sprites.png');
const dropped = times => `${times.later.toFixed(1)} ms (first ${times.first.toFixed(1)} ms)`;
console.log(`adding a picture, drop to message: ${dropped(await dropToMessage('photo.png', photo))} 640 x 480 true colour, ${
    sheet ? dropped(await dropToMessage('sheet.png', sheet)) : 'no'} indexed (first: with the picture program's load, then the median of 5)`);

// The share of a core the page's renderer spends over a few idle seconds.
async function idleShare() {
  const seconds = 5;
  const before = (await page.metrics()).TaskDuration;
  await pause(seconds * 1000);
  return (((await page.metrics()).TaskDuration - before) / seconds) * 100;
}
const menuShare = await idleShare();

// Each arrow key moves the frame, so each gives one changed frame.
for (const name of [...'nave.sci', 'Enter']) await page.keyboard.press(name);
await page.waitForFunction(() => sprcutPage.stats.tones.length >= 8);
await pause(500);
const workspaceShare = await idleShare();
const delays = [];
for (let i = 0; i < 40; i++) {
  const frames = await page.evaluate(() => sprcutPage.stats.frames);
  await page.keyboard.press(i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
  await page.waitForFunction(before => sprcutPage.stats.frames > before, {}, frames);
  delays.push(await page.evaluate(() => sprcutPage.stats.lastFrameAt - sprcutPage.stats.lastKeyAt));
  await pause(20);
}
console.log(`key press to changed canvas: ${median(delays).toFixed(2)} ms (median of 40 keys)`);
console.log(`idle page share of a core: ${menuShare.toFixed(2)}% menu, ${
    workspaceShare.toFixed(2)}% workspace`);

stopServer();
const offline = await reloads(10);
console.log(`first frame, second visit with the server stopped: ${offline.toFixed(1)} ms, ${
    (offline / trivialMs).toFixed(2)} x the trivial page cold (median of 10)`);

trivial.server.close();
rmSync(trivialSite, {recursive: true, force: true});
await close();
