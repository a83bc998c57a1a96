// node page_help_test.mjs SITE BIN_DIR WORK_DIR: the page's mouse, help panel and language
// switch in Debian's chromium, headless, against native headless runs: puppeteer's mouse on the
// canvas must leave the screen that the key script's click and drag leave; a picture chosen in
// the help panel must open as typed; the English page must show the English installation's
// screens. Exit 77 (skipped) where the site or the browser is missing, unless
// SPRCUT_REQUIRE_WEB is set.
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {preparePageTest} from './page_test_setup.mjs';

const {site, bin, work, chromium, loadPage, openBrowser, fail, failures} =
    await preparePageTest(process.argv);

// The dumps of a native run of `steps` in a fresh demo installation of `language`.
function nativeRun(name, language, steps) {
  const folder = join(work, name);
  execFileSync(join(bin, 'make_demo'), ['--lang', language, folder]);
  const script = join(work, `${name}.script`);
  writeFileSync(script, steps.map(step => step.replace(/DUMP (\S+)/, `dump ${work}/$1.dump`))
                            .join('\n') + '\n');
  try {
    execFileSync(join(bin, 'sprcut'), ['--headless', '--script', script, '--lang', language],
                 {cwd: folder, stdio: ['ignore', 'ignore', 'pipe']});
  } catch (error) {
    if (error.status !== 3) fail(`the native run ${name} ended with ${error.status}`);
  }
}
nativeRun('mouse', 'es', [
  'DUMP menu', 'type nave.sci', 'key enter', 'DUMP workspace', 'click 143 81', 'DUMP clicked',
  'drag 150 100 150 190', 'DUMP dragged', 'wheel down', 'DUMP wheeled'
]);
nativeRun('english', 'en', ['DUMP menu-en', 'type nave.sci', 'key enter', 'key esc', 'DUMP leave-en']);

const {browser, address, close} = await openBrowser(site, chromium);
const page = await browser.newPage();
page.on('pageerror', error => fail(`the page threw: ${error.message}`));

// Whether the program's screen comes to be the native dump within 5 s.
async function shows(name) {
  const expected = readFileSync(join(work, `${name}.dump`));
  let dump = [];
  for (let attempt = 0; attempt < 50; attempt++) {
    dump = await page.evaluate(() => Array.from(window.sprcutDump() ?? []));
    if (Buffer.from(dump).equals(expected)) return;
    await new Promise(done => setTimeout(done, 100));
  }
  const first = dump.findIndex((byte, i) => byte !== expected[i]);
  fail(`the page does not show ${name}.dump: first difference at byte ${first}`);
}
// The page position of screen pixel (x, y), inside its block of the canvas, once the canvas is in
// view (choosing in the help panel may have scrolled it away).
async function at(x, y) {
  const box = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    canvas.scrollIntoView();
    const rect = canvas.getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
  });
  return {
    x: box.left + (x + 0.5) * box.width / 320,
    y: box.top + (y + 0.5) * box.height / 200,
  };
}
const helpText = () => page.evaluate(() => document.getElementById('help-keys').textContent);
const pictureButtons = () => page.evaluate(
    () => Array.from(document.querySelectorAll('#help-pictures button'),
                     button => ({name: button.textContent, disabled: button.disabled})));

try {
  await loadPage(page, address);
  await shows('menu');
  if (!await page.evaluate(() => document.getElementById('help').open)) {
    fail('the help panel is closed on the first visit');
  }
  await page.waitForFunction(() => document.querySelectorAll('#help-pictures button').length > 0);
  const listed = await pictureButtons();
  if (JSON.stringify(listed.map(b => b.name)) !==
      JSON.stringify(['BOSQUE.PAL BOSQUE.DAT', 'MAZMORRA.SCI', 'NAVE.SCI'])) {
    fail(`the help lists ${JSON.stringify(listed)}`);
  }
  if (!(await helpText()).includes('PICTURE MENU')) fail(`menu help: ${await helpText()}`);

  // A picture chosen from the list is typed into the menu's field.
  await page.click('#help-pictures li:last-child button');
  await shows('workspace');
  await page.waitForFunction(
      () => document.getElementById('help-keys').textContent.includes('WORKSPACE'));
  if ((await pictureButtons()).some(button => !button.disabled)) {
    fail('pictures can be chosen in the workspace');
  }

  // The mouse: a click, a drag beyond the canvas's panel, a turn of the wheel.
  const click = await at(143, 81);
  await page.mouse.click(click.x, click.y);
  await shows('clicked');
  const from = await at(150, 100);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let y = 101; y <= 190; y += 3) {
    const to = await at(150, y);
    await page.mouse.move(to.x, to.y);
  }
  const end = await at(150, 190);
  await page.mouse.move(end.x, end.y);
  await page.mouse.up();
  await shows('dragged');
  await page.mouse.wheel({deltaY: 100});
  await shows('wheeled');
  if (await page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor) !==
      'crosshair') {
    fail('the pointer over the canvas is no crosshair');
  }

  // The panel stays as the user left it.
  await page.click('#help summary');
  await page.waitForFunction(() => localStorage.getItem('sprcut.help') === 'closed');
  await loadPage(page, address);
  if (await page.evaluate(() => document.getElementById('help').open)) {
    fail('the help panel closed by the user opens again');
  }

  // English, kept across a reload: the English installation's menu and the English prompt.
  await Promise.all([page.waitForNavigation(), page.select('#language', 'en')]);
  await page.waitForFunction(() => sprcutPage.stats.frames > 0);
  await loadPage(page, address);
  await shows('menu-en');
  for (const key of [...'nave.sci', 'Enter', 'Escape']) await page.keyboard.press(key);
  await shows('leave-en');
} catch (error) {
  fail(`the page help test stopped: ${error.stack}`);
} finally {
  await close();
}

console.log(
    failures() === 0 ? 'all page help checks passed' : `${failures()} page help checks failed`);
process.exit(failures() === 0 ? 0 : 1);
