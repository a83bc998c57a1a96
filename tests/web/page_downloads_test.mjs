// node page_downloads_test.mjs SITE BIN_DIR WORK_DIR: a sprite cut on the page in Debian's
// chromium, headless, downloads in every format with the bytes the native `sprconv export`
// writes for it and the picture's palette (the PNG as the same picture: its pixels are stored
// uncompressed), and sprites.zip unpacks to the same files; a picture cut by a grid in one action
// gives the sprite files and JSON that `sprconv cut` writes. Exit 77 (skipped) where the site or
// the browser is missing, unless SPRCUT_REQUIRE_WEB is set.
import {execFileSync} from 'node:child_process';
import {mkdirSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {preparePageTest} from './page_test_setup.mjs';

const {site, bin, work, chromium, loadPage, openBrowser, fail, failures} =
    await preparePageTest(process.argv);
const demo = join(work, 'demo');
execFileSync(join(bin, 'make_demo'), [demo]);

const {browser, address, close} = await openBrowser(site, chromium);
const page = await browser.newPage();
page.on('pageerror', error => fail(`the page threw: ${error.message}`));

// Every download link of the sprite list, with its bytes.
const links = () => page.evaluate(
    async () => Promise.all(Array.from(document.querySelectorAll('#sprites a, #all-sprites a'))
                                .map(async link => ({
                                       name: link.download,
                                       bytes: Array.from(new Uint8Array(
                                           await (await fetch(link.href)).arrayBuffer())),
                                     }))));
// Two PNGs as the browser shows them, red, green, blue and alpha.
const samePicture = (a, b) => page.evaluate(async (a, b) => {
  const pixels = async bytes => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)]),
                                           {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data).join();
  };
  return (await pixels(a)) === (await pixels(b));
}, a, b);

try {
  await loadPage(page, address);
  // A whole sprite of the ship, saved as KEEP.SPR.
  for (const name of [...'nave.sci', 'Enter', 'S', ...'keep.spr', ...Array(5).fill('Enter')])
    await page.keyboard.press(name);
  await page.waitForFunction(() => document.querySelector('#all-sprites a') !== null,
                             {timeout: 10000});

  for (const transparent of ['', '4']) {
    await page.$eval('#transparent', (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event('change'));
    }, transparent);
    const got = await links();
    const names = got.map(link => link.name);
    const expectedNames = ['KEEP.SPR', 'KEEP.png', 'KEEP.BAS', 'KEEP.h', 'KEEP.BSV',
                           ...(transparent ? ['KEEPM.BSV'] : []), 'sprites.zip'];
    if (names.join() !== expectedNames.join()) fail(`the links are ${names}`);
    const bytes = name => Buffer.from(got.find(link => link.name === name)?.bytes ?? []);

    const native = join(work, `native${transparent}`);
    mkdirSync(native);
    writeFileSync(join(native, 'KEEP.SPR'), bytes('KEEP.SPR'));
    execFileSync(join(bin, 'sprconv'), [
      'export', 'KEEP.SPR', '--palette', join(demo, 'PICS/nave.sci'), '--png', 'N.png',
      '--basic', 'N.BAS', '--c', 'N.h', '--bsave', 'N.BSV',
      ...(transparent ? ['--mask', transparent, '--bsave-mask', 'NM.BSV'] : [])
    ], {cwd: native, stdio: ['ignore', 'ignore', 'pipe']});
    for (const [ours, theirs] of [['KEEP.BAS', 'N.BAS'], ['KEEP.h', 'N.h'], ['KEEP.BSV', 'N.BSV'],
                                  ...(transparent ? [['KEEPM.BSV', 'NM.BSV']] : [])]) {
      if (!bytes(ours).equals(readFileSync(join(native, theirs))))
        fail(`${ours} (transparent ${transparent || 'none'}) differs from sprconv export's`);
    }
    if (!(await samePicture(Array.from(bytes('KEEP.png')),
                            Array.from(readFileSync(join(native, 'N.png'))))))
      fail(`KEEP.png (transparent ${transparent || 'none'}) is not sprconv export's picture`);

    // The ZIP holds every file of every sprite, byte for byte.
    const unpacked = join(native, 'zip');
    writeFileSync(join(native, 'sprites.zip'), bytes('sprites.zip'));
    execFileSync('unzip', ['-qq', 'sprites.zip', '-d', unpacked], {cwd: native});
    const zipped = readdirSync(unpacked).sort();
    const listed = expectedNames.filter(name => name !== 'sprites.zip').sort();
    if (zipped.join() !== listed.join()) fail(`sprites.zip holds ${zipped}`);
    for (const name of zipped) {
      if (!readFileSync(join(unpacked, name)).equals(bytes(name)))
        fail(`${name} in sprites.zip differs from its link`);
    }
  }

  // A grid cut of a picture of the folder, in one action: the files sprconv cut writes.
  await page.select('#cut-picture', 'NAVE.SCI');
  await page.$eval('#cut-width', input => (input.value = '40'));
  await page.$eval('#cut-height', input => (input.value = '64'));
  await page.$eval('#cut-prefix', input => (input.value = 'ship'));
  await page.click('#cut');
  const message = await page.$eval('#messages li', item => item.textContent);
  if (message !== 'NAVE.SCI: cut into 24 sprites, SHIP001.SPR to SHIP024.SPR, with SHIP.json')
    fail(`the cut's message: ${message}`);
  const cutNative = join(work, 'cut');
  mkdirSync(cutNative);
  execFileSync(join(bin, 'sprconv'), [
    'cut', 'NAVE.SCI', '--grid', '40x64', '--out', join(cutNative, 'SHIP'), '--json',
    join(cutNative, 'SHIP.json')
  ], {cwd: join(demo, 'PICS'), stdio: ['ignore', 'ignore', 'pipe']});
  const afterCut = await links();
  for (const name of readdirSync(cutNative)) {
    const link = afterCut.find(link => link.name === name);
    if (!link || !Buffer.from(link.bytes).equals(readFileSync(join(cutNative, name))))
      fail(`${name} of the cut differs from sprconv cut's`);
  }
  const zip = join(work, 'all.zip');
  writeFileSync(zip, Buffer.from(afterCut.find(link => link.name === 'sprites.zip').bytes));
  execFileSync('unzip', ['-qq', zip, '-d', join(work, 'all')]);
  if (!readFileSync(join(work, 'all/SHIP.json')).equals(readFileSync(join(cutNative, 'SHIP.json'))))
    fail('sprites.zip does not hold the JSON of the cut');
} catch (error) {
  fail(`the downloads test stopped: ${error.stack}`);
} finally {
  await close();
}

console.log(failures() === 0 ? 'all download checks passed' : `${failures()} download checks failed`);
process.exit(failures() === 0 ? 0 : 1);
