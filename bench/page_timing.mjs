// node bench/page_timing.mjs [SITE]: the page's figures in headless chromium (default site
// build-web/site, from ./build.sh web). Prints one line a figure:
//   page size: wasm BYTES js BYTES
//   page load to first menu frame: MS ms (median of 10 loads)
//   key press to changed canvas: MS ms (median of 40 keys)
//   idle page share of a core: MENU% menu, WORKSPACE% workspace
import {statSync} from 'node:fs';
import {join} from 'node:path';

import {findChromium, loadPage, openBrowser} from '../tests/web/browser.mjs';

const site = process.argv[2] ?? 'build-web/site';
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds));

console.log(
    `page size: wasm ${statSync(join(site, 'sprcut.wasm')).size} ` +
    `js ${statSync(join(site, 'sprcut.js')).size}`);

const {browser, address, close} = await openBrowser(site, findChromium());
const page = await browser.newPage();

// From the start of navigation to the first frame, which is the menu's.
const loads = [];
for (let i = 0; i < 10; i++) {
  await loadPage(page, address);
  loads.push(await page.evaluate(() => sprcutPage.stats.firstFrameAt));
}
console.log(`page load to first menu frame: ${median(loads).toFixed(1)} ms (median of 10 loads)`);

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
await close();
