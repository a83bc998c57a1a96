// Debian's chromium, headless, driven by puppeteer-core, on the page served from the loopback
// address: what the page's test and its benchmark share.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';

import {serveSite} from '../../tools/serve_site.mjs';

// The browser's executable, or null where it is not installed.
export function findChromium() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim() || null;
  } catch {
    return null;
  }
}

// Serves `site` on a free port and starts the browser with a fresh profile; stopServer() ends
// the server, close() both.
export async function openBrowser(site, chromium) {
  const {server, address} = await serveSite(site, 0);
  const profile = mkdtempSync(join(tmpdir(), 'sprcut-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`
  ];
  // Chromium's sandbox cannot start for root.
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
  function stopServer() {
    if (!server.listening) return;
    server.close();
    server.closeAllConnections();
  }
  return {
    browser,
    server,
    address,
    stopServer,
    async close() {
      await browser.close();
      stopServer();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Loads the page and waits for the program's first frame and for its folders from storage.
export async function loadPage(page, address) {
  await page.setViewport({width: 1280, height: 900});
  await page.goto(address);
  await page.waitForFunction(() => sprcutPage.stats.readyAt !== null, {timeout: 20000});
}
