// node page_test.mjs SITE BIN_DIR WORK_DIR: the page in Debian's chromium, headless, against
// native headless runs of the same keys. At chosen moments the program's screen
// (window.sprcutDump()) and the canvas's pixels must equal the native dump, pixel for pixel;
// the saved sprite must be byte-identical and still listed after a reload; the tones must have
// the native trace's frequencies and lengths. Then the pictures a user adds, when storage is
// written, and storage that fails. Exit 77 (skipped) where the site or the browser is missing,
// unless SPRCUT_REQUIRE_WEB is set.
import {execFileSync} from 'node:child_process';
import {
  copyFileSync,
  cpSync,
  mkdirSync,
  readFileSync,
  rmSync,
  truncateSync,
  writeFileSync
} from 'node:fs';
import {join} from 'node:path';

import {serveSite} from '../../tools/serve_site.mjs';
import {preparePageTest} from './page_test_setup.mjs';

const {site, bin, work, chromium, loadPage, openBrowser, fail, failures} =
    await preparePageTest(process.argv);

// --- The sessions, each from a fresh page load: one description gives both the native script
// and the browser's key presses. A key name is the script's.
const key = (...names) => ({keys: names});
const type = text => ({keys: [...text]});
const dump = name => ({dump: name});
const leave = [key('esc'), type('s'), key('enter')];
const sessions = [
  {
    name: 'nave',
    steps: [
      dump('menu'), type('nave.sci'), key('enter'), dump('nave'),
      // Step 5, then the frame onto the ship.
      key('V', 'V', 'V', 'right', 'right', 'down'), dump('framed'),
      // A cut trimmed by 10 columns and 5 rows, saved and loaded back.
      key('S'), type('corte.spr'), key('enter'), type('-10'), key('enter'), type('5'),
      key('enter', 'enter', 'enter'), dump('saved'), key('L'), type('corte.spr'), key('enter'),
      dump('loaded'), ...leave
    ]
  },
  {name: 'mazmorra', steps: [type('mazmorra.sci'), key('enter'), dump('mazmorra'), ...leave]},
  {
    name: 'bosque',
    steps: [
      key('comma'), type('bosque.pal'), key('enter'), type('bosque.dat'), key('enter'),
      dump('bosque'), key('v', 'left', 'up'), dump('bosque-moved'), ...leave
    ]
  },
  // A picture the user added on the page.
  {name: 'added', steps: [type('sunset.sci'), key('enter'), dump('added'), ...leave]},
];
const kBrowserKeys = {
  enter: 'Enter',
  esc: 'Escape',
  comma: ',',
  space: ' ',
  right: 'ArrowRight',
  left: 'ArrowLeft',
  up: 'ArrowUp',
  down: 'ArrowDown'
};

// --- The native runs, one after the other in one demo installation.
const native = join(work, 'native');
execFileSync(join(bin, 'make_demo'), [native]);
copyFileSync(join(native, 'PICS/nave.sci'), join(native, 'PICS/SUNSET.SCI'));
for (const session of sessions) {
  const lines = [];
  for (const step of session.steps) {
    if (step.dump) lines.push('wait 1t', `dump ${join(work, `${step.dump}.dump`)}`);
    for (const name of step.keys ?? []) lines.push(name === ' ' ? 'key space' : `key ${name}`);
  }
  writeFileSync(join(work, `${session.name}.script`), `${lines.join('\n')}\n`);
  try {
    execFileSync(
        join(bin, 'sprcut'),
        [
          '--headless', '--script', join(work, `${session.name}.script`), '--trace',
          join(work, `${session.name}.trace`)
        ],
        {cwd: native, stdio: ['ignore', 'ignore', 'pipe']});
  } catch (error) {
    fail(`the native run of ${session.name} ended with ${error.status}: ${error.stderr}`);
  }
}

// The tone events of a native trace, as the page logs them.
const kToneUnitSeconds = 1.5 * 2048 / 1193180;
function nativeTones(session) {
  return readFileSync(join(work, `${session}.trace`), 'utf8').split('\n').flatMap(line => {
    const words = line.split(' ');
    if (words[0] === 'tone') return [{frequency: Number(words[2]), units: Number(words[3])}];
    return words[0] === 'silence' ? [{silence: true}] : [];
  });
}
function checkTones(session, tones) {
  const expected = nativeTones(session);
  const got =
      tones.map(t => (t.silence ? {silence: true} : {frequency: t.frequency, units: t.units}));
  if (JSON.stringify(got) !== JSON.stringify(expected)) {
    fail(`${session}: the page's tones ${JSON.stringify(got)} are not the trace's ${
        JSON.stringify(expected)}`);
  }
  const wrong =
      tones.find(t => !t.silence && Math.abs(t.length - t.units * kToneUnitSeconds) > 1e-5);
  if (wrong) fail(`${session}: a tone of ${wrong.units} units lasts ${wrong.length} s`);
}

// --- The browser.
const {browser, address, stopServer, close} = await openBrowser(site, chromium);
const page = await browser.newPage();
page.on('pageerror', error => fail(`the page threw: ${error.message} ${error.stack}`));
page.on('console', message => {
  if (message.type() === 'error') console.log(`page: ${message.text()}`);
});

// Presses a key once the program rests, and waits for it to rest again (or to end).
async function press(name) {
  const rests = await page.evaluate(() => sprcutPage.stats.rests);
  await page.keyboard.press(kBrowserKeys[name] ?? name);
  await page.waitForFunction(
      before => sprcutPage.stats.rests > before || sprcutPage.stats.exitStatus !== null,
      {timeout: 10000}, rests);
}

// Whether the program's screen and the canvas come to show the native dump within 5 s. On a
// difference the first differing pixel is named and the page's screen kept beside the dump.
async function shows(name) {
  const expected = readFileSync(join(work, `${name}.dump`));
  const rgba = new Uint8Array(320 * 200 * 4);
  for (let i = 0; i < 320 * 200; i++) {
    for (let c = 0; c < 3; c++) {
      const six = expected[64000 + expected[i] * 3 + c];
      rgba[i * 4 + c] = (six << 2) | (six >> 4);
    }
    rgba[i * 4 + 3] = 255;
  }
  let last = null;
  for (let attempt = 0; attempt < 50; attempt++) {
    last = await page.evaluate(
        () => ({
          dump: Array.from(window.sprcutDump() ?? []),
          canvas: Array.from(
              document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data),
        }));
    if (Buffer.from(last.dump).equals(expected) && Buffer.from(last.canvas).equals(rgba)) return;
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  writeFileSync(join(work, `${name}.page.dump`), Buffer.from(last.dump));
  const firstDump = last.dump.findIndex((byte, i) => byte !== expected[i]);
  const firstCanvas = last.canvas.findIndex((byte, i) => byte !== rgba[i]);
  const where = index =>
      (index < 0         ? 'none' :
           index < 64000 ? `pixel (${index % 320}, ${Math.floor(index / 320)})` :
                           `colour byte ${index - 64000}`);
  fail(
      `${name}: the page does not show ${name}.dump: first difference in the dump at ` +
      `${where(firstDump)}, on the canvas at ${where(Math.floor(firstCanvas / 4))} ` +
      `(page's dump kept as ${name}.page.dump)`);
}

async function runSession(session) {
  await loadPage(page, address);
  for (const step of session.steps) {
    if (step.dump) await shows(step.dump);
    for (const name of step.keys ?? []) await press(name);
  }
  const result = await page.evaluate(() => ({
                                       status: sprcutPage.stats.exitStatus,
                                       tones: sprcutPage.stats.tones,
                                       shown: document.getElementById('status').textContent,
                                     }));
  if (result.status !== 0) fail(`${session.name}: exit status ${result.status}`);
  if (result.shown !== 'The cutter has ended. Start again')
    fail(`${session.name}: the page says "${result.shown}" at the end`);
  checkTones(session.name, result.tones);
}

// The sprite folder's listing, each sprite file's name and bytes as its download link gives them.
async function listedSprites() {
  return page.evaluate(
      async () => Promise.all(Array.from(document.querySelectorAll('#sprites a[download$=".SPR"]'))
                                  .map(async link => ({
                                         name: link.textContent,
                                         bytes: Array.from(new Uint8Array(
                                             await (await fetch(link.href)).arrayBuffer())),
                                       }))));
}
function checkSprite(when) {
  return listedSprites().then(sprites => {
    const expected = readFileSync(join(native, 'SPRITES/CORTE.SPR'));
    const sprite = sprites.find(s => s.name === 'CORTE.SPR');
    if (!sprite)
      fail(`${when}: CORTE.SPR is not listed (${JSON.stringify(sprites.map(s => s.name))})`);
    else if (!Buffer.from(sprite.bytes).equals(expected))
      fail(`${when}: CORTE.SPR differs from the native run's`);
  });
}

try {
  await runSession(sessions[0]);
  await checkSprite('after the save');

  // A reload keeps the sprite folder (the browser's storage).
  await loadPage(page, address);
  await checkSprite('after a reload');

  // An idle page sleeps without a timer: nothing wakes the program while nobody types.
  const idle = await page.evaluate(async () => {
    const before = sprcutPage.stats.wakeups;
    await new Promise(resolve => setTimeout(resolve, 1000));
    return sprcutPage.stats.wakeups - before;
  });
  if (idle !== 0) fail(`the idle page woke the program ${idle} times in a second`);

  // Whole factors, and the 4:3 picture at 240 rows a factor.
  await page.select('#scale', '2');
  await page.click('#aspect');
  const box = await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return `${rect.width} x ${rect.height}`;
  });
  if (box !== '640 x 480') fail(`the 4:3 picture at scale 2 is ${box}`);

  await runSession(sessions[1]);
  await runSession(sessions[2]);

  // Files the user adds, chosen or dropped: those the cutter loads go in under names the menu
  // types; the others change nothing, with a message that shows their names as text.
  const uploads = join(work, 'uploads');
  mkdirSync(uploads);
  copyFileSync(join(native, 'PICS/nave.sci'), join(uploads, 'sunset.sci'));
  copyFileSync(join(native, 'PICS/nave.sci'), join(uploads, 'photo-dithered.sci'));
  copyFileSync(join(native, 'PICS/nave.sci'), join(uploads, 'nave.sci'));
  copyFileSync(join(native, 'SPRITES/CORTE.SPR'), join(uploads, 'my ship.spr'));
  writeFileSync(join(uploads, 'notes.txt'), 'not a picture\n');
  writeFileSync(join(uploads, 'empty.sci'), '');
  writeFileSync(join(uploads, 'huge.sci'), '');
  truncateSync(join(uploads, 'huge.sci'), 100 << 20);
  writeFileSync(join(uploads, '<img src=x onerror=window.hacked=1>.DAT'), Buffer.alloc(7));
  await loadPage(page, address);
  const folders = () => page.evaluate(
      () => ['PICS', 'SPRITES'].map(folder => FS.readdir(`/sprcut/${folder}`).sort().join(' ')));
  const before = await folders();
  const picker = await page.$('#add-pictures');
  const refused = [
    'notes.txt', 'empty.sci', 'huge.sci', 'nave.sci', '<img src=x onerror=window.hacked=1>.DAT'
  ];
  await picker.uploadFile(...refused.map(name => join(uploads, name)));
  const messages = () =>
      page.evaluate(() => Array.from(document.querySelectorAll('#messages li'), item => ({
                                       text: item.textContent,
                                       refused: item.className === 'refused',
                                     })));
  await page.waitForFunction(
      n => document.querySelectorAll('#messages li').length === n, {}, refused.length);
  if (JSON.stringify(await folders()) !== JSON.stringify(before))
    fail(`refused files changed the folders: ${await folders()}`);
  for (const name of refused) {
    if (!(await messages()).some(m => m.refused && m.text.startsWith(`${name}: not added`)))
      fail(`no refusal for ${name}: ${JSON.stringify(await messages())}`);
  }
  if (await page.evaluate(
          () => document.querySelector('#messages img') !== null || 'hacked' in window)) {
    fail('a file name became markup');
  }
  await picker.uploadFile(join(uploads, 'photo-dithered.sci'), join(uploads, 'my ship.spr'));
  await page.waitForFunction(
      n => document.querySelectorAll('#messages li').length === n, {}, refused.length + 2);
  const added = (await messages()).slice(0, 2).map(m => m.text);
  const expectedAdded = [
    'my ship.spr: added as MYSHIP: press L in the workspace and type MYSHIP.SPR',
    'photo-dithered.sci: added as PHOTODIT: type PHOTODIT.SCI in the first menu form, ' +
        'or choose it in the help panel'
  ];
  if (JSON.stringify(added) !== JSON.stringify(expectedAdded))
    fail(`the added files' messages: ${JSON.stringify(added)}`);
  const sprite = (await listedSprites()).find(s => s.name === 'MYSHIP.SPR');
  if (!sprite || !Buffer.from(sprite.bytes).equals(readFileSync(join(uploads, 'my ship.spr'))))
    fail('MYSHIP.SPR is not listed with the bytes given');
  // Dropped: a name with a control character is refused; the picture the menu loads is added.
  await page.evaluate(bytes => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'tab\t.sci'));
    data.items.add(new File([new Uint8Array(bytes)], 'sunset.sci'));
    document.body.dispatchEvent(
        new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
  }, Array.from(readFileSync(join(uploads, 'sunset.sci'))));
  await page.waitForFunction(
      n => document.querySelectorAll('#messages li').length === n, {}, refused.length + 4);
  const dropped = (await messages()).slice(0, 2);
  const sunsetAdded = 'sunset.sci: added as SUNSET: type SUNSET.SCI in the first menu form, ' +
      'or choose it in the help panel';
  if (dropped[0].text !== sunsetAdded ||
      !dropped[1].refused || !dropped[1].text.startsWith('tab\t.sci: not added'))
    fail(`the dropped files' messages: ${JSON.stringify(dropped)}`);
  await runSession(sessions[3]);

  // Resetting the installation drops the sprites and the added picture, in storage too.
  await loadPage(page, address);
  page.once('dialog', dialog => dialog.accept());
  await Promise.all([page.waitForNavigation(), page.click('#reset')]);
  await page.waitForFunction(() => sprcutPage.stats.readyAt !== null);
  const afterReset = await page.evaluate(() => ({
                                           sprites: document.querySelectorAll('#sprites li').length,
                                           pictures: FS.readdir('/sprcut/PICS').sort().join(' '),
                                         }));
  if (afterReset.sprites !== 0 ||
      afterReset.pictures !== '. .. bosque.dat bosque.pal mazmorra.sci nave.sci') {
    fail(`after the reset: ${JSON.stringify(afterReset)}`);
  }

  // Storage is written when the files change, and only then: once the page's write-backs have
  // ended, typing a name opens no storage transaction; a sprite saved while the program runs on
  // is in storage by its next rest, so a reload keeps it.
  const writtenBack = () =>
      page.waitForFunction(() => sprcutPage.stats.writtenBack === sprcutPage.stats.writeBacks);
  await writtenBack();
  await page.evaluate(() => {
    const transaction = IDBDatabase.prototype.transaction;
    window.storageTransactions = 0;
    IDBDatabase.prototype.transaction = function(...args) {
      window.storageTransactions++;
      return transaction.apply(this, args);
    };
  });
  for (const name of 'nave.sci') await press(name);
  const transactions = await page.evaluate(() => window.storageTransactions);
  if (transactions !== 0) fail(`typing a name opened ${transactions} storage transactions`);
  for (const name of ['enter', 'S', ...'keep.spr', ...Array(5).fill('enter')]) await press(name);
  await page.waitForFunction(() => document.querySelectorAll('#sprites li').length === 1);
  await writtenBack();
  await loadPage(page, address);
  const kept = (await listedSprites()).map(sprite => sprite.name);
  if (kept.join() !== 'KEEP.SPR') fail(`after a reload the sprites are ${JSON.stringify(kept)}`);

  // Two tabs on one storage: a sprite saved in one survives a picture added in the other, which
  // was opened before it, and each tab comes to list what the other wrote.
  const other = await browser.newPage();
  other.on('pageerror', error => fail(`the second tab threw: ${error.message}`));
  await loadPage(other, address);
  await page.bringToFront();
  await loadPage(page, address);
  for (const name of [...'nave.sci', 'enter', 'S', ...'mine.spr', ...Array(5).fill('enter')])
    await press(name);
  await writtenBack();
  await other.bringToFront();
  await (await other.$('#add-pictures')).uploadFile(join(uploads, 'sunset.sci'));
  await other.waitForFunction(() => sprcutPage.stats.writeBacks > 0 &&
                                  sprcutPage.stats.writtenBack === sprcutPage.stats.writeBacks);
  // The sprite and picture folders of a tab, once they are as expected (or after 5 s).
  const expectedFiles = JSON.stringify([
    '. .. KEEP.SPR MINE.SPR',
    '. .. NAVE.DAT NAVE.PAL SUNSET.SCI bosque.dat bosque.pal mazmorra.sci nave.sci'
  ]);
  const hasExpectedFiles = async (tab, name) => {
    const files = () => JSON.stringify(
        ['SPRITES', 'PICS'].map(folder => FS.readdir(`/sprcut/${folder}`).sort().join(' ')));
    await tab.waitForFunction(`(${files})() === ${JSON.stringify(expectedFiles)}`, {polling: 100, timeout: 5000})
        .catch(async () => fail(`two tabs: ${name} has ${await tab.evaluate(files)}`));
  };
  await hasExpectedFiles(page, 'the first tab');
  await hasExpectedFiles(other, 'the second tab');
  // The first tab's help panel lists the other's picture with no key pressed there, when the
  // idle program does not rest.
  await page
      .waitForFunction(
          () => [...document.querySelectorAll('#help-pictures button')].some(
              button => button.textContent === 'SUNSET.SCI'),
          {polling: 100, timeout: 5000})
      .catch(() => fail("two tabs: the first tab's help panel does not list SUNSET.SCI"));
  await other.close();
  await page.bringToFront();
  await loadPage(page, address);
  await hasExpectedFiles(page, 'storage');

  // Storage that is unavailable, then storage that is full: reported, and the program runs on
  // the files in memory.
  for (const [kind, breakStorage, notice] of [
           [
             'unavailable',
             () => {
               IDBFactory.prototype.open = () => {
                 throw new DOMException('no storage here', 'SecurityError');
               };
             },
             'keeps no files'
           ],
           [
             'full',
             () => {
               IDBObjectStore.prototype.put = () => {
                 throw new DOMException('full', 'QuotaExceededError');
               };
             },
             'could not store'
           ],
  ]) {
    const context = await browser.createBrowserContext();
    const broken = await context.newPage();
    broken.on('pageerror', error => fail(`storage ${kind}: the page threw: ${error.message}`));
    await broken.evaluateOnNewDocument(breakStorage);
    await loadPage(broken, address);
    // The picture, then a whole sprite saved: the program goes on and lists it from memory.
    const keys = [...'nave.sci', 'Enter', 'S', ...'keep.spr', ...Array(5).fill('Enter')];
    for (const name of keys) await broken.keyboard.press(name);
    await broken
        .waitForFunction(
            () => document.querySelectorAll('#sprites li').length === 1 &&
                !document.getElementById('storage').hidden,
            {timeout: 10000})
        .catch(() => {});
    const state = await broken.evaluate(
        () => ({
          notice: document.getElementById('storage').textContent,
          sprites: Array.from(document.querySelectorAll('#sprites a[download$=".SPR"]'),
                             link => link.textContent),
          running: sprcutPage.stats.exitStatus === null && window.sprcutDump() !== null,
        }));
    if (!state.notice.includes(notice)) fail(`storage ${kind}: the page says "${state.notice}"`);
    if (!state.running || state.sprites.join() !== 'KEEP.SPR') {
      fail(`storage ${kind}: the program does not run on: ${JSON.stringify(state)}`);
    }
    await context.close();
  }

  // The site as its service worker keeps it: the browser can install the page, and with the
  // server stopped the page loads again and runs.
  await page.bringToFront();
  await page
      .waitForFunction(
          async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated',
          {polling: 100, timeout: 10000})
      .catch(() => fail('no service worker keeps the site'));
  const {installabilityErrors} =
      await (await page.createCDPSession()).send('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0)
    fail(`the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
  stopServer();
  if (await fetch(address).then(() => true, () => false)) fail('the server still answers');
  await runSession(sessions[1]);

  // A new version of the site, on a copy served apart: fetched while a session runs, it is taken
  // at the next start, never under the running cutter.
  const copy = join(work, 'site-copy');
  cpSync(site, copy, {recursive: true});
  const served = await serveSite(copy, 0);
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  const version = () => tab.evaluate(() => document.querySelector('meta[name=version]')?.content);
  try {
    await loadPage(tab, served.address);
    await tab.waitForFunction(
        async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated',
        {polling: 100, timeout: 10000});
    await loadPage(tab, served.address);
    await tab.keyboard.press('n');
    await tab.evaluate(() => (window.session = 'running'));
    for (const name of ['index.html', 'site_files.js']) {
      for (const packed of ['.br', '.gz']) rmSync(join(copy, name + packed), {force: true});
    }
    const html = readFileSync(join(copy, 'index.html'), 'utf8');
    writeFileSync(
        join(copy, 'index.html'), html.replace('<head>', '<head>\n<meta name="version" content="2">'));
    const files = readFileSync(join(copy, 'site_files.js'), 'utf8');
    writeFileSync(join(copy, 'site_files.js'), files.replace(/kSiteVersion = '/, "$&2"));
    await tab.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await tab.waitForFunction(
        async () => (await navigator.serviceWorker.getRegistration())?.waiting !== null,
        {polling: 100, timeout: 10000});
    await new Promise(done => setTimeout(done, 300));
    const during = await tab.evaluate(async () => ({
                                        session: window.session,
                                        waiting: (await navigator.serviceWorker.getRegistration())
                                                     .waiting !== null,
                                      }));
    if (during.session !== 'running' || !during.waiting || await version() !== undefined)
      fail(`the new version came in the middle of the session: ${JSON.stringify(during)}`);
    // The start reloads the page once the new version has taken over.
    await tab.goto(served.address);
    let taken;
    for (let waited = 0; waited < 10000 && taken !== '2'; waited += 100) {
      await new Promise(done => setTimeout(done, 100));
      taken = await version().catch(() => undefined);
    }
    if (taken !== '2') fail('the next start does not take the new version');
  } finally {
    await context.close();
    served.server.close();
  }
} catch (error) {
  fail(`the page test stopped: ${error.stack}`);
} finally {
  await close();
}

console.log(failures() === 0 ? 'all page checks passed' : `${failures()} page checks failed`);
process.exit(failures() === 0 ? 0 : 1);
