// node tools/serve_site.mjs FOLDER [PORT]: serves a static site from FOLDER on the loopback
// address only (port 8000 by default, 0 for any free one) and prints its address.
import {createReadStream, realpathSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, sep} from 'node:path';
import {pipeline} from 'node:stream';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Starts the server; resolves to its address once it listens.
export function serveSite(folder, port = 8000) {
  // Links are resolved before a path is compared with the folder, so that none leads out of it.
  const root = realpathSync(folder);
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
    let file = null;
    let size = -1;
    try {
      file = realpathSync(join(root, path.endsWith('/') ? `${path}index.html` : path));
      const found = file.startsWith(root + sep) ? statSync(file) : null;
      if (found?.isFile()) size = found.size;
    } catch {
      size = -1;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
    } else if (size < 0) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    } else {
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (request.method === 'HEAD')
        response.end();
      else
        // A client that goes away, or a file that cannot be read after all (removed, no
        // permission), ends the answer and closes the file.
        pipeline(createReadStream(file), response, () => {});
    }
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
