// node tools/pack_site.mjs SITE: finishes a built site. Checks that the page's policy lets its
// inline script and style apply, names its files and their version for the service worker
// (site_files.js), and keeps each file compressed beside it (NAME.gz, NAME.br) for a server to
// send to the browsers that take them.
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const site = process.argv[2];

// The page's policy lets its inline script and style apply by their hashes: one edited without
// its hash would be refused by every browser, so the build stops there.
const page = readFileSync(join(site, 'index.html'), 'utf8');
for (const [, element, text] of page.matchAll(/<(script|style)>([\s\S]*?)<\/\1>/g)) {
  const hash = `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
  if (!page.includes(hash)) {
    console.error(`pack_site: index.html's Content-Security-Policy lacks ${hash}, the hash of its ${element}`);
    process.exit(1);
  }
}
const compressed = /\.(gz|br)$/;
for (const name of readdirSync(site).filter(name => compressed.test(name))) {
  rmSync(join(site, name));
}

// The worker and its list are not cached: the browser fetches them itself to look for updates.
const kWorkerFiles = ['service_worker.js', 'site_files.js'];
const cached = readdirSync(site).filter(name => !kWorkerFiles.includes(name)).sort();
const version = createHash('sha256');
for (const name of cached) version.update(name).update('\0').update(readFileSync(join(site, name)));
writeFileSync(
    join(site, 'site_files.js'),
    `const kSiteVersion = '${version.digest('hex').slice(0, 16)}';\n` +
        `const kSiteFiles = ${JSON.stringify(['./', ...cached])};\n`);

for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  const packed = {
    gz: gzipSync(bytes, {level: 9}),
    br: brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length
      }
    }),
  };
  for (const [extension, data] of Object.entries(packed)) {
    if (data.length < bytes.length) writeFileSync(join(site, `${name}.${extension}`), data);
  }
}
