// node site_licences_test.mjs SITE SOURCE_DIR: the page links to the licence and to the list of
// what it is built from, and the site serves both, as text, byte for byte as the repository holds
// them. Exit 77 (skipped) where the site is missing, unless SPRCUT_REQUIRE_WEB is set.
import {existsSync, readFileSync} from 'node:fs';
import {join, resolve} from 'node:path';

import {serveSite} from '../../tools/serve_site.mjs';

const [site, source] = process.argv.slice(2).map(path => resolve(path));
if (!existsSync(join(site, 'index.html'))) {
  console.log(`${process.env.SPRCUT_REQUIRE_WEB ? 'FAIL' : 'skipped'}: the site ${site} is missing`);
  process.exit(process.env.SPRCUT_REQUIRE_WEB ? 1 : 77);
}

const {server, address} = await serveSite(site, 0);
let failures = 0;
const page = await (await fetch(address)).text();
for (const [link, file] of [['LICENSE.txt', 'LICENSE'], ['THIRD_PARTY.md', 'THIRD_PARTY.md']]) {
  if (!page.includes(`href="${link}"`)) {
    console.log(`FAIL: the page has no link to ${link}`);
    failures++;
    continue;
  }
  const response = await fetch(new URL(link, address));
  const type = response.headers.get('content-type') ?? '';
  const body = Buffer.from(await response.arrayBuffer());
  if (response.status !== 200 || !type.startsWith('text/plain')) {
    console.log(`FAIL: ${link} answers ${response.status} ${type}`);
    failures++;
  } else if (!body.equals(readFileSync(join(source, file)))) {
    console.log(`FAIL: ${link} is not the repository's ${file}`);
    failures++;
  }
}
server.close();
process.exit(failures === 0 ? 0 : 1);
