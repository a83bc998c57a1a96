// node tools/pack_demo.mjs OUT FOLDER:PATH...: packs the files under each FOLDER, named as under
// PATH in the page's file system, into OUT, one after the other: the name's length and the name
// (UTF-8), the file's length and its bytes, lengths as 4-byte little-endian numbers. The page
// lays them out before the program starts.
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [out, ...folders] = process.argv.slice(2);
const parts = [];
function pack(folder, path) {
  for (const entry of readdirSync(folder, {withFileTypes: true})
           .sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const from = join(folder, entry.name);
    const to = `${path}/${entry.name}`;
    if (entry.isDirectory()) {
      pack(from, to);
      continue;
    }
    const name = Buffer.from(to);
    const bytes = readFileSync(from);
    const lengths = Buffer.alloc(8);
    lengths.writeUInt32LE(name.length, 0);
    lengths.writeUInt32LE(bytes.length, 4);
    parts.push(lengths.subarray(0, 4), name, lengths.subarray(4), bytes);
  }
}
for (const folder of folders) {
  const colon = folder.lastIndexOf(':');
  pack(folder.slice(0, colon), folder.slice(colon + 1));
}
writeFileSync(out, Buffer.concat(parts));
