// What the page's tests share before they start: their arguments (SITE BIN_DIR WORK_DIR), a skip
// (exit 77) where the site, puppeteer-core or chromium is missing unless SPRCUT_REQUIRE_WEB is
// set, a fresh work folder, and the count of failed checks.
import {existsSync, mkdirSync, rmSync} from 'node:fs';
import {join, resolve} from 'node:path';

export async function preparePageTest(argv) {
  const [site, bin, work] = argv.slice(2).map(path => resolve(path));
  function missing(what) {
    console.log(`${process.env.SPRCUT_REQUIRE_WEB ? 'FAIL' : 'skipped'}: ${what} is missing`);
    process.exit(process.env.SPRCUT_REQUIRE_WEB ? 1 : 77);
  }
  if (!existsSync(join(site, 'index.html'))) missing(`the site ${site} (./build.sh web builds it)`);
  const here = new URL('.', import.meta.url).pathname;
  if (!existsSync(join(here, 'node_modules/puppeteer-core'))) {
    missing('puppeteer-core (npm ci here)');
  }
  // Loaded only now: it needs puppeteer-core.
  const browserTools = await import('./browser.mjs');
  const chromium = browserTools.findChromium();
  if (!chromium) missing('chromium');
  rmSync(work, {recursive: true, force: true});
  mkdirSync(work, {recursive: true});

  let failures = 0;
  return {
    site,
    bin,
    work,
    chromium,
    ...browserTools,
    fail(text) {
      console.log(`FAIL: ${text}`);
      failures++;
    },
    failures: () => failures,
  };
}
