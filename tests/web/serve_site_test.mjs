// node serve_site_test.mjs: the site server on a small folder. Each request in turn gets the
// answer it should, and none of them stops the server: the requests after a malformed one are
// still answered.
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {serveSite} from '../../tools/serve_site.mjs';

const work = mkdtempSync(join(tmpdir(), 'sprcut-serve-'));
const site = join(work, 'site');
mkdirSync(site);
writeFileSync(join(site, 'index.html'), '<p>home</p>\n');
writeFileSync(join(work, 'secret.txt'), 'outside the site\n');

// A raw request: the client sends the path exactly as given.
function get(address, path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const sent = request(new URL(address), {method, path}, response => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', chunk => (body += chunk));
      response.on('end', () => resolve({status: response.statusCode, body}));
    });
    sent.on('error', reject);
    sent.end();
  });
}

const home = '<p>home</p>\n';
const cases = [
  ['GET', '/', 200, home],
  ['GET', '/%', 400],                    // an escape without its digits
  ['GET', '//', 400],                    // no path a URL can have
  ['GET', '/%E0%A4%A', 400],             // a cut-off UTF-8 sequence
  ['GET', '/%2e%2e%2fsecret.txt', 404],  // the folder above the site
  ['GET', '/../secret.txt', 404],
  ['GET', '/missing.js', 404],
  ['POST', '/', 405],
  ['GET', '/index.html', 200, home],
];

let failures = 0;
const {server, address} = await serveSite(site, 0);
try {
  for (const [method, path, status, body] of cases) {
    const answer = await get(address, path, method).catch(error => ({status: String(error)}));
    if (answer.status !== status || (body !== undefined && answer.body !== body)) {
      console.log(`FAIL: ${method} ${path}: ${answer.status} ${JSON.stringify(answer.body)}`);
      failures++;
    }
  }
} finally {
  server.close();
  rmSync(work, {recursive: true, force: true});
}
console.log(failures === 0 ? 'all server checks passed' : `${failures} server checks failed`);
process.exit(failures === 0 ? 0 : 1);
