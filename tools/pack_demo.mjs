// node tools/pack_demo.mjs OUT FROM:PATH...: packs each file FROM, or the files under each folder
// FROM, named as PATH (or under it) in the page's file system, into OUT, one after the other: the
// name's length and the name (UTF-8), the file's length and its bytes, lengths as 4-byte
// little-endian numbers. The page lays them out in its file system.
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [out, ...sources] = process.argv.slice(2);
const parts = [];
function pack(from, path) {
  if (!statSync(from).isDirectory()) {
    const name = Buffer.from(path);
    const bytes = readFileSync(from);
    const lengths = Buffer.alloc(8);
    lengths.writeUInt32LE(name.length, 0);
    lengths.writeUInt32LE(bytes.length, 4);
    parts.push(lengths.subarray(0, 4), name, lengths.subarray(4), bytes);
    return;
  }
  for (const name of readdirSync(from).sort()) pack(join(from, name), `${path}/${name}`);
}
for (const source of sources) {
  const colon = source.lastIndexOf(':');
  pack(source.slice(0, colon), source.slice(colon + 1));
}
writeFileSync(out, Buffer.concat(parts));
