// node tools/serve_site.mjs FOLDER [PORT]: serves a static site from FOLDER on the loopback
// address only (port 8000 by default, 0 for any free one) and prints its address. A file kept
// compressed beside itself (NAME.br, NAME.gz) is sent so to a browser that takes it.
import {createReadStream, realpathSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, sep} from 'node:path';
import {pipeline} from 'node:stream';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};
// The compressed copies, best first.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The content codings that an Accept-Encoding header takes (those without q=0).
function takenEncodings(header = '') {
  const taken = new Set();
  for (const item of header.split(',')) {
    const [coding, ...parameters] = item.split(';').map(part => part.trim());
    const weight = parameters.find(parameter => parameter.startsWith('q='));
    if (weight === undefined || Number(weight.slice(2)) > 0) taken.add(coding.toLowerCase());
  }
  return taken;
}

// Starts the server; resolves to its address once it listens.
export function serveSite(folder, port = 8000) {
  // Links are resolved before a path is compared with the folder, so that none leads out of it.
  const root = realpathSync(folder);
  // The file a path names inside the folder, with its size; null for none.
  function siteFile(path) {
    try {
      const file = realpathSync(path);
      const found = file.startsWith(root + sep) ? statSync(file) : null;
      return found?.isFile() ? {file, size: found.size, version: `${found.size}-${found.mtimeMs}`} :
                               null;
    } catch {
      return null;
    }
  }

  const server = createServer((request, response) => {
    // A request line is the client's to write: one that is no URL, or whose escapes decode to
    // no text, is the client's error, never the server's end.
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, {'Content-Type': 'text/plain'}).end('bad request\n');
      return;
    }
    const named = join(root, path.endsWith('/') ? `${path}index.html` : path);
    const plain = siteFile(named);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    if (!plain) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': kTypes[extname(plain.file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    const copies = kEncodings.map(([coding, extension]) => [coding, siteFile(named + extension)])
                       .filter(([, copy]) => copy);
    if (copies.length > 0) headers.Vary = 'Accept-Encoding';
    const taken = takenEncodings(request.headers['accept-encoding']);
    const [coding, sent] = copies.find(([name]) => taken.has(name)) ?? [null, plain];
    if (coding) headers['Content-Encoding'] = coding;
    // A browser revalidates what it has (the service worker's copy of a page just loaded, say)
    // and gets it confirmed instead of sent again.
    headers.ETag = `"${sent.version}${coding ? `-${coding}` : ''}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = sent.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD')
      response.end();
    else
      // A client that goes away, or a file that cannot be read after all (removed, no
      // permission), ends the answer and closes the file.
      pipeline(createReadStream(sent.file), response, () => {});
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({server, address: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node tools/serve_site.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const {address} = await serveSite(folder, port === undefined ? 8000 : Number(port));
  console.log(`The cutter's page is served on ${address} (Ctrl+C stops it)`);
}
