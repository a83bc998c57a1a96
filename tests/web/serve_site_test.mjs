// node serve_site_test.mjs: the site server on a small folder. Each request in turn gets the
// answer it should, and none of them stops the server: the requests after a malformed one are
// still answered. A file kept compressed goes so to a client that takes it, and a copy the
// client has is confirmed. The folder may be named with a trailing slash or as `.`; no link
// leads out of it; downloads the client abandons leave no file open.
import {spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {serveSite} from '../../tools/serve_site.mjs';

const work = mkdtempSync(join(tmpdir(), 'sprcut-serve-'));
const site = join(work, 'site');
mkdirSync(site);
writeFileSync(join(site, 'index.html'), '<p>home</p>\n');
writeFileSync(join(site, 'big.wasm'), Buffer.alloc(8 << 20));
writeFileSync(join(work, 'secret.txt'), 'outside the site\n');
// Copies whose bytes tell which one was sent.
writeFileSync(join(site, 'app.js'), 'plain');
writeFileSync(join(site, 'app.js.br'), 'brotli');
writeFileSync(join(site, 'app.js.gz'), 'gzip');
symlinkSync(work, join(site, 'outside'));
symlinkSync(join(work, 'secret.txt'), join(site, 'secret.txt'));
symlinkSync(join(site, 'index.html'), join(site, 'home.html'));

// A raw request: the client sends the path exactly as given.
function get(address, path, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const sent = request(new URL(address), {method, path, headers}, response => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', chunk => (body += chunk));
      response.on('end', () => resolve({
                           status: response.statusCode,
                           body,
                           coding: response.headers['content-encoding'],
                           etag: response.headers.etag,
                         }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

let failures = 0;
function fail(text) {
  console.log(`FAIL: ${text}`);
  failures++;
}
async function check(address, [method, path, status, body]) {
  const answer = await get(address, path, method).catch(error => ({status: String(error)}));
  if (answer.status !== status || (body !== undefined && answer.body !== body))
    fail(`${method} ${path}: ${answer.status} ${JSON.stringify(answer.body)}`);
}

// Accept-Encoding, and the copy it gets.
const encodings = [
  [undefined, 'plain', undefined],
  ['gzip, deflate, br', 'brotli', 'br'],
  ['gzip', 'gzip', 'gzip'],
  ['br;q=0, gzip;q=0.5', 'gzip', 'gzip'],
  ['identity', 'plain', undefined],
];

const home = '<p>home</p>\n';
const cases = [
  ['GET', '/', 200, home],
  ['GET', '/%', 400],                    // an escape without its digits
  ['GET', '//', 400],                    // no path a URL can have
  ['GET', '/%E0%A4%A', 400],             // a cut-off UTF-8 sequence
  ['GET', '/%2e%2e%2fsecret.txt', 404],  // the folder above the site
  ['GET', '/../secret.txt', 404],
  ['GET', '/outside/secret.txt', 404],   // links out of the site
  ['GET', '/secret.txt', 404],
  ['GET', '/home.html', 200, home],      // a link that stays inside
  ['GET', '/missing.js', 404],
  ['POST', '/', 405],
  ['GET', '/index.html', 200, home],
];

// The server in a process of its own with few file descriptors, and its address.
function serveWithFewDescriptors(limit) {
  const tool = new URL('../../tools/serve_site.mjs', import.meta.url).pathname;
  const child = spawn('sh', ['-c', `ulimit -n ${limit} && exec node "$0" "$1" 0`, tool, site]);
  return new Promise((resolve, reject) => {
    child.stdout.on('data', text => {
      const address = /http:\S+/.exec(String(text));
      if (address) resolve({child, address: address[0]});
    });
    child.on('exit', code => reject(new Error(`the server ended with ${code}`)));
  });
}

// Starts a download and goes away after its first bytes.
function abandon(address) {
  return new Promise((resolve, reject) => {
    const sent = request(new URL('/big.wasm', address), response => {
      response.once('data', () => {
        sent.destroy();
        resolve();
      });
    });
    sent.on('error', error => (error.code === 'ECONNRESET' ? resolve() : reject(error)));
    sent.end();
  });
}

const startFolder = process.cwd();
try {
  for (const [folder, cwd] of [[site, startFolder], [`${site}/`, startFolder], ['.', site]]) {
    process.chdir(cwd);
    const {server, address} = await serveSite(folder, 0);
    process.chdir(startFolder);
    try {
      for (const item of folder === site ? cases : cases.slice(0, 1)) await check(address, item);
      if (folder !== site) continue;
      for (const [accepted, body, coding] of encodings) {
        const answer = await get(address, '/app.js', 'GET', accepted ? {'Accept-Encoding': accepted} : {});
        if (answer.body !== body || answer.coding !== coding)
          fail(`Accept-Encoding ${accepted}: ${answer.body} as ${answer.coding}`);
      }
      // A copy the client has is confirmed, not sent again; another coding's copy is sent.
      const br = {'Accept-Encoding': 'br'};
      const {etag} = await get(address, '/app.js', 'GET', br);
      const again = await get(address, '/app.js', 'GET', {...br, 'If-None-Match': etag});
      const other = await get(address, '/app.js', 'GET', {'If-None-Match': etag});
      if (again.status !== 304 || again.body !== '' || other.status !== 200 || other.body !== 'plain')
        fail(`revalidation: ${JSON.stringify([etag, again, other])}`);
    } finally {
      server.close();
    }
  }

  const {child, address} = await serveWithFewDescriptors(64);
  try {
    for (let i = 0; i < 200; i++) await abandon(address);
    await check(address, ['GET', '/', 200, home]);
  } finally {
    child.kill();
  }
} catch (error) {
  fail(`the server test stopped: ${error.stack}`);
} finally {
  rmSync(work, {recursive: true, force: true});
}
console.log(failures === 0 ? 'all server checks passed' : `${failures} server checks failed`);
process.exit(failures === 0 ? 0 : 1);
