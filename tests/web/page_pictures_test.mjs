// node page_pictures_test.mjs SITE BIN_DIR WORK_DIR: pictures in today's formats added on the page
// in Debian's chromium, headless, by the file input, a drop or a paste, against the native sprconv
// on the same files: an indexed PNG, GIF or PCX must give the very .PAL and .DAT bytes that
// `sprconv import` writes with the same options; a true-colour PNG, BMP, JPEG or WebP a squared
// error at most 1.25 x that of `sprconv import`'s pair; a file that is no picture, cut short or
// too large is refused and changes nothing. The picture program loads with the first picture
// added, and after a reload with the server stopped it still converts. Exit 77 (skipped) where the
// site or the browser is missing, unless SPRCUT_REQUIRE_WEB is set.
import {execFileSync} from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readFileSync,
  truncateSync,
  writeFileSync
} from 'node:fs';
import {join} from 'node:path';

import {preparePageTest} from './page_test_setup.mjs';

const {site, bin, work, chromium, loadPage, openBrowser, fail, failures} =
    await preparePageTest(process.argv);
const realdata = new URL('../../../shared/realdata/', import.meta.url).pathname;

// --- The files: made here from the demo's pair, and the real ones where they are.
const demo = join(work, 'demo');
execFileSync(join(bin, 'make_demo'), [demo]);
const files = join(work, 'files');
mkdirSync(files);
execFileSync(join(bin, 'sprconv'), ['picture', join(demo, 'PICS/bosque.pal'), join(files, 'forest.png')]);
const palette = readFileSync(join(demo, 'PICS/bosque.pal'));
const pixels = readFileSync(join(demo, 'PICS/bosque.dat')).subarray(7, 7 + 64000);
const eight = value => (value << 2) | (value >> 4);

// A GIF of the pair, its pixels as literal 9-bit codes with a clear code before the table grows.
function gifOf(width, height) {
  const bytes = [...Buffer.from('GIF89a'), width & 255, width >> 8, height & 255, height >> 8,
                 0xF7, 0, 0, ...Array.from(palette, eight)];
  bytes.push(0x2C, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, 0, 8);
  const codes = [];
  let bits = 0;
  let count = 0;
  const put = code => {
    bits |= code << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8) codes.push(bits & 255);
  };
  for (let i = 0; i < width * height; i++) {
    if (i % 250 === 0) put(256);
    put(pixels[i]);
  }
  put(257);
  if (count > 0) codes.push(bits & 255);
  for (let i = 0; i < codes.length; i += 255) {
    const block = codes.slice(i, i + 255);
    bytes.push(block.length, ...block);
  }
  bytes.push(0, 0x3B);
  return Buffer.from(bytes);
}
writeFileSync(join(files, 'forest.gif'), gifOf(320, 200));

// A 24-bit BMP of 400 x 240 with thousands of colours: the pair's colours, shaded.
function bmpOf(width, height) {
  const row = Math.ceil(width * 3 / 4) * 4;
  const header = Buffer.alloc(54);
  header.write('BM', 0);
  header.writeUInt32LE(54 + row * height, 2);
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(width, 18);
  header.writeInt32LE(height, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  const data = Buffer.alloc(row * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const index = pixels[(y % 200) * 320 + (x % 320)];
      const at = (height - 1 - y) * row + x * 3;
      const shade = (x + 2 * y) % 24;
      for (let c = 0; c < 3; c++)
        data[at + 2 - c] = Math.min(255, eight(palette[index * 3 + c]) + shade);
    }
  }
  return Buffer.concat([header, data]);
}
writeFileSync(join(files, 'shaded.bmp'), bmpOf(400, 240));
for (const real of ['heroes_olympus.pcx', 'tecnoballz_all_sprites.png', 'frozenbubble_back_start.png']) {
  if (existsSync(join(realdata, real))) copyFileSync(join(realdata, real), join(files, real));
}

// The pair `sprconv import` writes for `file` with `options`.
function nativePair(file, options = []) {
  execFileSync(join(bin, 'sprconv'), ['import', file, 'NATIVE', '--force', ...options],
               {cwd: work, stdio: ['ignore', 'ignore', 'pipe']});
  return {palette: readFileSync(join(work, 'NATIVE.PAL')), image: readFileSync(join(work, 'NATIVE.DAT'))};
}

const {browser, address, stopServer, close} = await openBrowser(site, chromium);
const page = await browser.newPage();
page.on('pageerror', error => fail(`the page threw: ${error.message}`));

const messages = () => page.evaluate(
    () => Array.from(document.querySelectorAll('#messages li'), item => item.textContent));
// Adds the files by the file input, by a drop or by pasting them, and waits for their messages.
async function add(names, how) {
  const before = (await messages()).length;
  if (how === 'input') {
    await (await page.$('#add-pictures')).uploadFile(...names.map(name => join(files, name)));
  } else {
    await page.evaluate((given, how) => {
      const data = new DataTransfer();
      for (const [name, bytes] of given) data.items.add(new File([new Uint8Array(bytes)], name));
      document.body.dispatchEvent(
          how === 'drop' ?
              new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}) :
              new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    }, names.map(name => [name, Array.from(readFileSync(join(files, name)))]), how);
  }
  await page.waitForFunction(
      n => document.querySelectorAll('#messages li').length === n, {timeout: 20000},
      before + names.length);
  return (await messages()).slice(0, names.length).reverse();
}
const pagePair = base => page.evaluate(base => ({
  palette: Array.from(FS.readFile(`/sprcut/PICS/${base}.PAL`)),
  image: Array.from(FS.readFile(`/sprcut/PICS/${base}.DAT`)),
}), base);
const baseOf = message => /: added as (\w+):/.exec(message)?.[1];

// The files of the picture program that the page has requested.
const pictureProgramRequests = () => page.evaluate(
    () => performance.getEntriesByType('resource')
              .map(entry => new URL(entry.name).pathname.split('/').pop())
              .filter(name => name === 'pictures.js' || name === 'pictures.wasm')
              .sort()
              .join(' '));

try {
  await loadPage(page, address);
  // The picture program loads with the first picture added, not with the page.
  if (await pictureProgramRequests() !== '')
    fail(`the page requests ${await pictureProgramRequests()} before a picture is added`);

  // Indexed pictures, by the input and by a drop, with each fit.
  const indexed = ['forest.png', 'forest.gif', 'heroes_olympus.pcx', 'tecnoballz_all_sprites.png']
                      .filter(name => existsSync(join(files, name)));
  for (const [fit, how] of [['crop', 'input'], ['crop', 'drop'], ['scale', 'drop'], ['pad', 'input'], ['pad', 'paste']]) {
    await page.select('#fit', fit);
    const added = await add(indexed, how);
    indexed.forEach((name, i) => {
      if (!baseOf(added[i])) fail(`${name} (${fit}, ${how}) is not added: ${added[i]}`);
    });
    for (const [i, name] of indexed.entries()) {
      const ours = await pagePair(baseOf(added[i]));
      const theirs = nativePair(join(files, name), ['--fit', fit]);
      if (!theirs.palette.equals(Buffer.from(ours.palette)) ||
          !theirs.image.equals(Buffer.from(ours.image)))
        fail(`${name} with --fit ${fit} (${how}) differs from sprconv import's pair`);
    }
  }
  if (await pictureProgramRequests() !== 'pictures.js pictures.wasm')
    fail(`after the first pictures the page has requested "${await pictureProgramRequests()}"`);
  await page.select('#fit', 'crop');
  const first = (await messages()).at(-1);
  if (first !== 'forest.png: added as FOREST: type FOREST.PAL and FOREST.DAT in the second menu ' +
                 'form, or choose it in the help panel')
    fail(`the first picture's message: ${first}`);

  // Onto a palette of the picture folder, with dithering: as sprconv import --palette --dither.
  await page.select('#onto-palette', 'bosque.pal');
  await page.click('#dither');
  const onto = await add(['forest.gif'], 'drop');
  const ontoTheirs = nativePair(join(files, 'forest.gif'),
                                ['--palette', join(demo, 'PICS/bosque.pal'), '--dither']);
  const ontoOurs = await pagePair(baseOf(onto[0]));
  if (!ontoTheirs.palette.equals(Buffer.from(ontoOurs.palette)) ||
      !ontoTheirs.image.equals(Buffer.from(ontoOurs.image)))
    fail('a picture put onto bosque.pal differs from sprconv import --palette --dither');
  await page.click('#dither');
  await page.select('#onto-palette', '');

  // True colour: the browser encodes the BMP's picture as JPEG and WebP too.
  for (const type of ['jpeg', 'webp']) {
    const bytes = await page.evaluate(async (bmp, type) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bmp)]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const blob = await canvas.convertToBlob({type: `image/${type}`, quality: 0.95});
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    }, Array.from(readFileSync(join(files, 'shaded.bmp'))), type);
    writeFileSync(join(files, `shaded.${type === 'jpeg' ? 'jpg' : type}`), Buffer.from(bytes));
  }
  const trueColour = ['shaded.bmp', 'shaded.jpg', 'shaded.webp', 'frozenbubble_back_start.png']
                         .filter(name => existsSync(join(files, name)));
  const addedTrue = [...await add(trueColour, 'input'), ...await add(trueColour, 'drop')];
  for (const [i, name] of [...trueColour, ...trueColour].entries()) {
    if (!baseOf(addedTrue[i])) {
      fail(`${name} is not added: ${addedTrue[i]}`);
      continue;
    }
    // Both pairs against the browser's own decoding of the file's top-left 320 x 200.
    const theirs = nativePair(join(files, name));
    const errors = await page.evaluate(async (bytes, ours, theirs) => {
      const source = await sprcutPage.decodeInBrowser(new Uint8Array(bytes));
      const error = pair => {
        let total = 0;
        for (let y = 0; y < 200; y++) {
          for (let x = 0; x < 320; x++) {
            const index = pair.image[7 + y * 320 + x];
            for (let c = 0; c < 3; c++) {
              const shown = pair.palette[index * 3 + c];
              const difference = ((shown << 2) | (shown >> 4)) -
                  source.data[(y * source.width + x) * 4 + c];
              total += difference * difference;
            }
          }
        }
        return total / (320 * 200 * 3);
      };
      return [error(ours), error(theirs)];
    }, Array.from(readFileSync(join(files, name))), await pagePair(baseOf(addedTrue[i])),
                                       {palette: Array.from(theirs.palette),
                                        image: Array.from(theirs.image)});
    console.log(`${name}: squared error ${errors[0].toFixed(2)} against sprconv import's ` +
                `${errors[1].toFixed(2)} (${(errors[0] / errors[1]).toFixed(3)} x)`);
    if (!(errors[0] <= 1.25 * errors[1])) fail(`${name}: the page's squared error is too large`);
  }

  // Bad input: a message each, nothing changed.
  writeFileSync(join(files, 'empty.png'), '');
  writeFileSync(join(files, 'cut.png'), readFileSync(join(files, 'forest.png')).subarray(0, 300));
  writeFileSync(join(files, 'notes.gif'), 'GIF89a and then words');
  writeFileSync(join(files, 'huge.png'), readFileSync(join(files, 'forest.png')));
  truncateSync(join(files, 'huge.png'), 100 << 20);
  const folder = () => page.evaluate(() => FS.readdir('/sprcut/PICS').sort().join(' '));
  const before = await folder();
  const refused = await add(['empty.png', 'cut.png', 'notes.gif', 'huge.png'], 'input');
  for (const message of refused) {
    if (!/^[\w.]+: not added: /.test(message)) fail(`not refused: ${message}`);
  }
  if (await folder() !== before) fail('refused pictures changed the picture folder');

  // Offline: the service worker keeps the picture program too, so a reload with the server
  // stopped still converts the pictures added.
  await page.waitForFunction(
      async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated',
      {polling: 100, timeout: 10000});
  stopServer();
  await loadPage(page, address);
  const offline = await add(['forest.gif', 'shaded.bmp'], 'drop');
  if (!baseOf(offline[0]) || !baseOf(offline[1])) {
    fail(`offline, the pictures are not added: ${offline.join(' / ')}`);
  } else {
    const ours = await pagePair(baseOf(offline[0]));
    const theirs = nativePair(join(files, 'forest.gif'));
    if (!theirs.palette.equals(Buffer.from(ours.palette)) ||
        !theirs.image.equals(Buffer.from(ours.image)))
      fail('offline, forest.gif differs from sprconv import\'s pair');
  }
} catch (error) {
  fail(`the pictures test stopped: ${error.stack}`);
} finally {
  await close();
}

console.log(failures() === 0 ? 'all picture checks passed' : `${failures()} picture checks failed`);
process.exit(failures() === 0 ? 0 : 1);
