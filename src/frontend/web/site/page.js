'use strict';
// The page around the cutter: the canvas, the sound, the browser's storage of the sprite and
// picture folders, the pictures the user adds and the sprites to download. The program (sprcut.js)
// calls into sprcutPage; every text it or the user gives the page is shown as text, never parsed
// as markup.

const kScreenBytes = 320 * 200;
const kDumpBytes = kScreenBytes + 256 * 3;

// Files packed one after the other, each as its name's length, its name (UTF-8), its size and its
// bytes, as the program hands downloads over and as the demo installation comes.
function unpack(packed) {
  const view = new DataView(packed.buffer, packed.byteOffset, packed.length);
  const files = [];
  for (let at = 0; at < packed.length;) {
    const nameSize = view.getUint32(at, true);
    const name = new TextDecoder().decode(packed.subarray(at + 4, at + 4 + nameSize));
    at += 4 + nameSize;
    const size = view.getUint32(at, true);
    files.push({name, bytes: packed.slice(at + 4, at + 4 + size)});
    at += 4 + size;
  }
  return files;
}

// The demo installation and the compiled program, which index.html began to fetch.
const demoFiles = sprcutStart.demo.then(bytes => unpack(new Uint8Array(bytes)));

// Lays files of the demo out in the program's file system, each keeping the bytes it was unpacked
// into. Each folder is made once: making one that is there costs an exception.
const madeFolders = new Set(['']);
function layOut(files) {
  const makeFolder = folder => {
    if (madeFolders.has(folder)) return;
    makeFolder(folder.slice(0, folder.lastIndexOf('/')));
    FS.mkdir(folder);
    madeFolders.add(folder);
  };
  for (const {name, bytes} of files) {
    const folder = name.slice(0, name.lastIndexOf('/'));
    makeFolder(folder);
    FS.createDataFile(folder, name.slice(folder.length + 1), bytes, true, true, true);
  }
}

const sprcutPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const image = context.createImageData(320, 200);
  const status = document.getElementById('status');
  const storageNotice = document.getElementById('storage');

  // What the tests and the benchmarks read: the tones given to the speaker; the frames shown,
  // the program's rests at a key poll and its wake-ups; the write-backs to storage begun and
  // ended; when the first frame, the last key and the last frame came (milliseconds since the
  // page began to load); when the folders came in from storage; the exit status.
  const stats = {
    tones: [],
    frames: 0,
    rests: 0,
    wakeups: 0,
    writeBacks: 0,
    writtenBack: 0,
    firstFrameAt: null,
    lastFrameAt: null,
    lastKeyAt: null,
    readyAt: null,
    exitStatus: null
  };

  // A start that takes longer shows the rest of the page, with the status, before the frame; the
  // service worker is set up after either.
  let pageShown = false;
  function showPage() {
    if (pageShown) return;
    pageShown = true;
    document.body.classList.remove('starting');
    setTimeout(keepOffline);
  }
  setTimeout(showPage, 500);

  function showFrame(rgba) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    stats.lastFrameAt = performance.now();
    if (stats.frames++ === 0) {
      stats.firstFrameAt = stats.lastFrameAt;
      status.textContent = 'Type to use the cutter.';
      showPage();
    }
  }

  // The program's waits: it sleeps until a key wakes it or the time is up (negative: no time).
  let wakeUp = null;
  function sleep(milliseconds) {
    return new Promise(resolve => {
      const timer = milliseconds >= 0 ? setTimeout(done, milliseconds) : null;
      function done() {
        stats.wakeups++;
        clearTimeout(timer);
        wakeUp = null;
        resolve();
      }
      wakeUp = done;
    });
  }
  function wake() {
    if (wakeUp) wakeUp();
  }

  // --- Sound: square waves at the speaker's tone times, once a key has allowed audio.
  let audio = null;
  let volume = null;
  let muted = false;
  const sounding = new Set();
  // Registered before the program's own listener, so that it sees the key first.
  window.addEventListener('keydown', () => {
    stats.lastKeyAt = performance.now();
    try {
      if (!audio) {
        const context = new AudioContext();
        volume = context.createGain();
        volume.gain.value = muted ? 0 : 0.1;
        volume.connect(context.destination);
        audio = context;
      } else if (audio.state === 'suspended') {
        audio.resume();
      }
    } catch (error) {
      console.warn('No sound:', error);  // the program goes on silently
    }
  }, true);

  function tone(frequency, units, startSeconds, lengthSeconds) {
    stats.tones.push({frequency, units, length: lengthSeconds});
    if (!audio || frequency <= 0) return;
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    oscillator.connect(volume);
    const start = audio.currentTime + Math.max(0, startSeconds);
    oscillator.start(start);
    oscillator.stop(start + lengthSeconds);
    sounding.add(oscillator);
    oscillator.onended = () => sounding.delete(oscillator);
  }
  function silence() {
    stats.tones.push({silence: true});
    for (const oscillator of sounding) oscillator.stop();
    sounding.clear();
  }

  const muteButton = document.getElementById('mute');
  muteButton.addEventListener('click', () => {
    muted = !muted;
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Sound on' : 'Mute';
    if (volume) volume.gain.value = muted ? 0 : 0.1;
    muteButton.blur();
  });

  // --- The screen's size: whole factors of 320 x 200, or of 320 x 240 for the 4:3 picture.
  const scale = document.getElementById('scale');
  const aspect = document.getElementById('aspect');
  function resize() {
    const factor = Number(scale.value);
    canvas.style.width = `${320 * factor}px`;
    canvas.style.height = `${(aspect.checked ? 240 : 200) * factor}px`;
  }
  for (const control of [scale, aspect]) {
    control.addEventListener('change', () => {
      resize();
      control.blur();
    });
  }
  const fitting = Math.floor(Math.min((innerWidth - 40) / 320, (innerHeight - 120) / 200));
  scale.value = String(Math.max(1, Math.min(6, fitting)));
  resize();

  // --- Storage: the sprite and picture folders in IndexedDB, shared with the page's other
  // tabs; without it, in memory only.
  let folders = [];
  let storage = null;
  // The demo installation's folders, which the program asks for unless its settings name
  // others: opened while the program loads rather than after it has started.
  const kDemoFolders = ['/sprcut/SPRITES', '/sprcut/PICS'];
  const demoStorage = FolderStorage.open(kDemoFolders);
  demoStorage.catch(() => {});
  function reportStorage(text) {
    storageNotice.textContent = text;
    storageNotice.hidden = false;
  }
  // One storage operation at a time, in the order asked for.
  let storageWork = Promise.resolve();
  function queueStorage(operation) {
    storageWork = storageWork.then(operation);
    return storageWork;
  }
  async function openStorage(...paths) {
    folders = paths;
    try {
      const sameAsDemo = folders.join('\n') === kDemoFolders.join('\n');
      storage = await (sameAsDemo ? demoStorage : FolderStorage.open(folders));
      await storage.read();
    } catch (error) {
      storage = null;
      reportStorage(
          'The browser keeps no files for this page (' + String(error) + '): sprites ' +
          'and pictures last only until the page is closed.');
      return;
    }
    storage.onOtherTabWrote(() => queueStorage(readOtherTabs));
  }
  // Opened while the program starts; its files come in at the program's first wait.
  let opening = null;
  function beginStorage(...paths) {
    opening = openStorage(...paths);
  }
  function restoreFolders() {
    return opening;
  }
  // The demo's pictures, for a picture folder that storage has none for; without them it stays
  // empty, and pictures can still be added.
  async function layOutDemoPictures() {
    try {
      const response = await fetch('demo_pictures.data', {credentials: 'same-origin'});
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      layOut(unpack(new Uint8Array(await response.arrayBuffer())));
    } catch (error) {
      console.warn('The demo\'s pictures cannot be loaded:', error);
    }
  }
  async function readOtherTabs() {
    try {
      if (!(await storage.read())) return;
      Module._SprcutFoldersChangedElsewhere();
      if (spriteFolder) showFolders();
    } catch (error) {
      console.warn('The files of other tabs cannot be read:', error);
    }
  }
  // Writes the files this tab changed since the last write; one that failed is tried again at
  // the next request. Requests while a write waits to start join it. The promise is kept when
  // the files are written.
  let waiting = null;
  function save() {
    if (!storage || waiting || !storage.hasChanges()) return waiting ?? storageWork;
    stats.writeBacks++;
    waiting = queueStorage(() => {
      waiting = null;
      return storage.write()
          .catch(error => {
            reportStorage(
                'The browser could not store the latest files (' + String(error) + '): ' +
                'they are kept until the page is closed; download the sprites to keep them.');
          })
          .finally(() => stats.writtenBack++);
    });
    return waiting;
  }

  // --- The sprite folder, each sprite with a link for each format sprconv export writes, in
  // the colours of the picture shown when the page first saw the sprite (the one it was cut
  // from, for a sprite saved in this session), and all of them in one ZIP.
  let spriteFolder = null;
  let listed = '';
  const spriteList = document.getElementById('sprites');
  const noSprites = document.getElementById('no-sprites');
  const allSprites = document.getElementById('all-sprites');
  const transparentChoice = document.getElementById('transparent');
  const spritePalettes = new Map();
  let shownPalette = new Uint8Array(768);
  function currentPalette() {
    const dump = window.sprcutDump();
    if (dump) shownPalette = dump.slice(kScreenBytes);
    return shownPalette;
  }
  // Copies the arrays into the memory of the program (the cutter's unless told) for `call`, and
  // frees them after.
  function withCopies(arrays, call, program = Module) {
    const pointers = arrays.map(array => {
      const pointer = program._malloc(array.length + 1);
      program.HEAPU8.set(array, pointer);
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      for (const pointer of pointers) program._free(pointer);
    }
  }
  // The buffer that a download function of the program hands back, copied out.
  function handed(call) {
    return withCopies([new Uint8Array(4)], size => {
      const pointer = call(size);
      return HEAPU8.slice(pointer, pointer + HEAP32[size >> 2]);
    });
  }
  function packOne(name, bytes) {
    const named = new TextEncoder().encode(name);
    const packed = new Uint8Array(8 + named.length + bytes.length);
    const view = new DataView(packed.buffer);
    view.setUint32(0, named.length, true);
    packed.set(named, 4);
    view.setUint32(4 + named.length, bytes.length, true);
    packed.set(bytes, 8 + named.length);
    return packed;
  }
  function downloadLink(name, bytes) {
    const link = document.createElement('a');
    link.textContent = name;
    link.download = name;
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    return link;
  }
  function listSprites() {
    const files = FS.readdir(spriteFolder)
                      .filter(name => name !== '.' && name !== '..')
                      .map(name => ({name, stat: FS.stat(`${spriteFolder}/${name}`)}))
                      .filter(file => FS.isFile(file.stat.mode))
                      .sort((a, b) => (a.name < b.name ? -1 : 1));
    const transparent = transparentChoice.value === '' ? -1 : Number(transparentChoice.value);
    const signature =
        JSON.stringify([transparent, files.map(f => [f.name, f.stat.size, +f.stat.mtime])]);
    if (signature === listed) return;
    listed = signature;
    for (const link of document.querySelectorAll('#sprites a, #all-sprites a'))
      URL.revokeObjectURL(link.href);
    let everyFile = [];
    spriteList.replaceChildren(...files.map(file => {
      const key = `${file.name} ${file.stat.size} ${+file.stat.mtime}`;
      if (!spritePalettes.has(key)) spritePalettes.set(key, currentPalette());
      const bytes = FS.readFile(`${spriteFolder}/${file.name}`);
      const packed = !/\.spr$/i.test(file.name) ? new Uint8Array() : handed(size => withCopies(
          [new TextEncoder().encode(`${file.name}\0`), bytes, spritePalettes.get(key)],
          (name, sprite, palette) => Module._SprcutSpriteDownloads(
              name, sprite, bytes.length, palette, transparent, size)));
      const item = document.createElement('li');
      const downloads = unpack(packed);
      // Any other file (the JSON of a cut, a sprite file sprconv does not read) as it is.
      if (downloads.length === 0) {
        everyFile.push(packOne(file.name, bytes));
        item.append(downloadLink(file.name, bytes), ` (${file.stat.size} bytes)`);
        return item;
      }
      everyFile.push(packed);
      item.append(`${file.stat.size} bytes: `);
      downloads.forEach((download, i) => {
        item.append(i > 0 ? ' ' : '', downloadLink(download.name, download.bytes));
      });
      return item;
    }));
    noSprites.hidden = files.length > 0;
    const all = new Uint8Array(everyFile.reduce((total, packed) => total + packed.length, 0));
    everyFile.reduce((at, packed) => (all.set(packed, at), at + packed.length), 0);
    const zip = handed(size => withCopies([all], files => Module._SprcutZip(files, all.length, size)));
    allSprites.replaceChildren(...(everyFile.length > 0 ? [downloadLink('sprites.zip', zip)] : []));
  }

  // The program rests at a key poll: its files are as it leaves them. Nothing here may throw
  // into the program, which called it.
  const restListeners = [];
  function onRest(listener) {
    restListeners.push(listener);
  }
  function rested() {
    stats.rests++;
    if (!spriteFolder) return;  // the folders are not in yet
    try {
      save();
      listSprites();
      for (const listener of restListeners) listener();
    } catch (error) {
      console.warn('The folders cannot be read:', error);
    }
  }
  // The program has changed files at one of its waits (a file the user gave it), or another tab
  // has: what shows the folders follows at once, with no rest to wait for.
  const folderListeners = [];
  function onFoldersChanged(listener) {
    folderListeners.push(listener);
  }
  function showFolders() {
    listSprites();
    for (const listener of folderListeners) listener();
  }
  function filesChanged() {
    try {
      save();
      showFolders();
    } catch (error) {
      console.warn('The folders cannot be read:', error);
    }
  }

  // --- Files the user adds: the program's own rules decide, and its message is shown.
  let largestUpload = 0;
  const messages = document.getElementById('messages');
  function showMessage(text) {
    const item = document.createElement('li');
    item.textContent = text;
    if (!/: (added|cut into)/.test(text)) item.className = 'refused';
    messages.prepend(item);
  }
  // How the pictures in today's formats added next come in: the controls beside the chooser.
  const fitChoice = document.getElementById('fit');
  const ditherChoice = document.getElementById('dither');
  const paletteChoice = document.getElementById('onto-palette');
  const kFits = ['crop', 'scale', 'pad'];
  // The palette files of the picture folder, offered to put pictures onto.
  function listPalettes() {
    const chosen = paletteChoice.value;
    const names = FS.readdir(pictureFolder)
                      .filter(name => /\.pal$/i.test(name))
                      .filter(name => FS.isFile(FS.stat(`${pictureFolder}/${name}`).mode))
                      .sort();
    const own = document.createElement('option');
    own.value = '';
    own.textContent = 'its own colours';
    paletteChoice.replaceChildren(own, ...names.map(name => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }));
    paletteChoice.value = names.includes(chosen) ? chosen : '';
  }

  // The program takes the pictures at its next wait, where its file operations may wait too.
  const givenPictures = [];
  async function addPicture(file) {
    // Never more than one byte past the limit is read: enough for the program to refuse it.
    const bytes = new Uint8Array(await file.slice(0, largestUpload + 1).arrayBuffer());
    const encode = text => new TextEncoder().encode(text);
    givenPictures.push({
      name: encode(file.name),
      bytes,
      fit: Math.max(0, kFits.indexOf(fitChoice.value)),
      dither: ditherChoice.checked,
      palette: encode(paletteChoice.value)
    });
    wake();
  }
  // BMP, JPEG and WebP, which the program leaves to the browser: its pixels as they are in the
  // file, without colour management; null where the browser cannot decode it.
  async function decodeInBrowser(bytes) {
    try {
      const bitmap = await createImageBitmap(
          new Blob([bytes]), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const drawing = canvas.getContext('2d', {colorSpace: 'srgb'});
      drawing.drawImage(bitmap, 0, 0);
      bitmap.close();
      return drawing.getImageData(0, 0, canvas.width, canvas.height);
    } catch (error) {
      console.warn('The browser cannot decode the picture:', error);
      return null;
    }
  }
  // The picture program (pictures.js), loaded and started when the first picture is added: the
  // page starts without it. Tried again with the next picture where it could not be loaded.
  let picturesProgram = null;
  function loadPicturesProgram() {
    if (!picturesProgram) {
      picturesProgram = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'pictures.js';
        script.onload = resolve;
        script.onerror = () => reject(new Error('pictures.js cannot be loaded'));
        document.head.append(script);
      }).then(() => SprcutPictures());
      picturesProgram.catch(() => (picturesProgram = null));
    }
    return picturesProgram;
  }
  // The picture program's outcome for a picture (its palette file and screen image, or why it is
  // refused), from the file's bytes or, `inBrowser`, from the browser's decoding of them; null
  // where the browser cannot decode it. Throws where the picture program cannot be loaded.
  async function convertPicture(name, bytes, inBrowser, fit, dither, palette) {
    const loading = loadPicturesProgram();  // while the browser decodes
    const decoded = inBrowser ? await decodeInBrowser(bytes) : null;
    if (inBrowser && !decoded) return null;
    const program = await loading;
    const inputs = [new TextEncoder().encode(`${name}\0`), decoded ? decoded.data : bytes, palette,
                    new Uint8Array(4)];
    return withCopies(inputs, (name, pixels, colours, size) => {
      const outcome = decoded ?
          program._SprcutConvertDecoded(name, pixels, decoded.width, decoded.height, fit,
                                        dither ? 1 : 0, colours, palette.length, size) :
          program._SprcutConvertFile(name, pixels, bytes.length, fit, dither ? 1 : 0, colours,
                                     palette.length, size);
      return program.HEAPU8.slice(outcome, outcome + program.HEAP32[size >> 2]);
    }, program);
  }
  function takePicture() {
    return givenPictures.shift() ?? null;
  }
  async function addPictures(files) {
    for (const file of files) await addPicture(file);
  }

  // --- A picture of the picture folder cut into sprites by a grid or by what is on it, as
  // sprconv cut does it: the sprites go into the sprite folder, with the JSON of the cuts.
  const cutPicture = document.getElementById('cut-picture');
  function listCutPictures() {
    const chosen = cutPicture.value;
    const pointer = Module._SprcutMenuPictures();
    let end = pointer;
    while (HEAPU8[end] !== 0) end++;
    const names = new TextDecoder().decode(HEAPU8.subarray(pointer, end))
                      .split('\n')
                      .filter(line => line !== '')
                      .map(line => line.split(' ')[0]);
    cutPicture.replaceChildren(...names.map(name => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }));
    if (names.includes(chosen)) cutPicture.value = chosen;
  }
  function cutSheet() {
    if (!cutPicture.value) {
      showMessage('Choose a picture of the picture folder to cut.');
      return;
    }
    const text = value => new TextEncoder().encode(`${value}\0`);
    const automatic = document.getElementById('cut-mode').value === 'auto' ? 1 : 0;
    const width = Number(document.getElementById('cut-width').value);
    const height = Number(document.getElementById('cut-height').value);
    const message = withCopies(
        [text(cutPicture.value), text(document.getElementById('cut-prefix').value)],
        (picture, prefix) => {
          const pointer = Module._SprcutCutSheet(picture, automatic, width, height, prefix);
          let end = pointer;
          while (HEAPU8[end] !== 0) end++;
          return new TextDecoder().decode(HEAPU8.slice(pointer, end));
        });
    showMessage(message);
    filesChanged();
  }

  let pictureFolder = null;
  function ready(sprites, pictures, largest) {
    spriteFolder = sprites;
    pictureFolder = pictures;
    largestUpload = largest;
    listPalettes();
    onFoldersChanged(listPalettes);
    transparentChoice.addEventListener('change', listSprites);
    // The menu's pictures are known once the program runs in its installation.
    onRest(() => {
      if (cutPicture.options.length === 0) listCutPictures();
    });
    onFoldersChanged(listCutPictures);
    cutPicture.addEventListener('pointerdown', listCutPictures);
    document.getElementById('cut').addEventListener('click', event => {
      cutSheet();
      event.target.blur();
    });
    for (const control of [fitChoice, ditherChoice, paletteChoice]) {
      control.addEventListener('change', () => control.blur());
    }
    const picker = document.getElementById('add-pictures');
    picker.addEventListener('change', async () => {
      await addPictures(picker.files);
      picker.value = '';
      picker.blur();
    });
    document.addEventListener('dragover', event => event.preventDefault());
    document.addEventListener('drop', event => {
      event.preventDefault();
      addPictures(event.dataTransfer.files);
    });
    // A picture on the clipboard (Ctrl+V) comes in as a dropped file does.
    document.addEventListener('paste', event => {
      const files = [...event.clipboardData.files];
      if (files.length === 0) return;
      event.preventDefault();
      addPictures(files);
    });
    document.getElementById('reset').addEventListener('click', resetInstallation);
    stats.readyAt = performance.now();
    showFolders();
  }

  // Empties both folders in storage; the demo's pictures come back when the page loads again.
  async function resetInstallation() {
    if (!confirm('Delete every sprite and added picture and start again with the demo?')) return;
    for (const folder of folders) {
      for (const name of FS.readdir(folder)) {
        if (FS.isFile(FS.stat(`${folder}/${name}`).mode)) FS.unlink(`${folder}/${name}`);
      }
    }
    await save();
    location.reload();
  }

  function ended(exitStatus) {
    stats.exitStatus = exitStatus;
    console.log(`The cutter ended with exit status ${exitStatus}.`);
    status.textContent = 'The cutter has ended. ';
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Start again';
    again.addEventListener('click', () => location.reload());
    status.append(again);
    listSprites();
  }

  // --- Offline: the service worker keeps the site. A version it has cached since the last start
  // is taken now, at this start, when no other tab has the page and nobody has typed yet. The
  // open tabs answer a starting one; a page kept frozen for the back button does not.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    const pages = new BroadcastChannel('sprcut-pages');
    let alone = true;
    pages.onmessage = event => {
      if (event.data === 'starting') pages.postMessage('open');
      if (event.data === 'open') alone = false;
    };
    pages.postMessage('starting');
    const started = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (started && stats.lastKeyAt === null) location.reload();
    });
    navigator.serviceWorker.register('service_worker.js')
        .then(registration => {
          const waiting = registration.waiting;
          if (waiting) setTimeout(() => alone && waiting.postMessage('take over'), 200);
        })
        .catch(error => console.warn('The page cannot be kept for offline use:', error));
  }

  return {
    showFrame,
    sleep,
    wake,
    tone,
    silence,
    beginStorage,
    restoreFolders,
    layOutDemoPictures,
    save,
    rested,
    filesChanged,
    onRest,
    onFoldersChanged,
    ready,
    ended,
    showMessage,
    takePicture,
    decodeInBrowser,
    convertPicture,
    stats
  };
})();

var Module = {
  preRun: [() => {
    addRunDependency('demo');
    demoFiles.then(files => {
      layOut(files);
      removeRunDependency('demo');
    }, error => Module.onAbort(String(error)));
  }],
  instantiateWasm(imports, receive) {
    sprcutStart.program.then(program => WebAssembly.instantiate(program, imports))
        .then(instance => receive(instance), error => Module.onAbort(String(error)));
    return {};
  },
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onAbort: what => {
    document.getElementById('status').textContent = `The cutter stopped: ${what}`;
    document.body.classList.remove('starting');
  },
};

// The program's screen as the headless run's dump: 64000 video bytes, then the 768 colour
// register bytes; null once the program has ended.
window.sprcutDump = () => {
  const pointer = Module._SprcutDump();
  return pointer ? HEAPU8.slice(pointer, pointer + kDumpBytes) : null;
};
