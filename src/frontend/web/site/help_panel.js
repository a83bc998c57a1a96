'use strict';
// The help beside the canvas: the keys of the screen in view, what the panel's X and Y mean, and
// the pictures of the picture folder. Choosing a picture while the menu waits for a name types
// it into the menu, a key at each of the program's rests, through the program's own editor. The
// panel is open on the first visit, then as the user left it; the language switch is kept in the
// browser's storage too and starts the program again in the language chosen.
(() => {
  const panel = document.getElementById('help');
  const keys = document.getElementById('help-keys');
  const list = document.getElementById('help-pictures');
  const language = document.getElementById('language');

  function stored(name, fallback) {
    try {
      return localStorage.getItem(name) ?? fallback;
    } catch {
      return fallback;  // a browser that keeps nothing: the defaults each time
    }
  }
  function store(name, value) {
    try {
      localStorage.setItem(name, value);
    } catch {
    }
  }

  sprcutPage.language = sprcutStart.language;  // index.html's script fetched its menu screens
  language.value = sprcutPage.language;
  language.addEventListener('change', () => {
    store('sprcut.language', language.value);
    location.reload();
  });

  panel.open = stored('sprcut.help', 'open') === 'open';
  panel.addEventListener('toggle', () => store('sprcut.help', panel.open ? 'open' : 'closed'));

  function text(pointer) {
    let end = pointer;
    while (HEAPU8[end] !== 0) end++;
    return new TextDecoder().decode(HEAPU8.subarray(pointer, end));
  }
  const lines = pointer => text(pointer).split('\n').filter(line => line !== '');

  // The keys that enter `picture` ("NAVE.SCI", or "BOSQUE.PAL BOSQUE.DAT") from the field in
  // view; a comma switches between the menu's two screens.
  function keysFor(picture, screen) {
    const names = picture.split(' ');
    const pair = names.length === 2;
    const onPairScreen = screen !== 'menu: SCI picture';
    let presses = [];
    // From the image field the comma goes back to the SCI screen.
    if (screen === 'menu: screen image file') presses.push(',');
    if (pair !== (onPairScreen && screen !== 'menu: screen image file')) presses.push(',');
    for (const name of names) presses = presses.concat([...name], ['Enter']);
    return presses;
  }
  const kCodes = {',': 'Comma', '.': 'Period', Enter: 'Enter'};
  const typing = [];
  function typeNext() {
    const key = typing.shift();
    if (key === undefined) return;
    const code = kCodes[key] ?? (/[0-9]/.test(key) ? `Digit${key}` : `Key${key.toUpperCase()}`);
    window.dispatchEvent(new KeyboardEvent('keydown', {key, code}));
  }

  let shown = '';
  function refresh() {
    const screen = text(Module._SprcutScreenInView());
    const help = lines(Module._SprcutHelpKeys());
    const pictures = lines(Module._SprcutMenuPictures());
    const signature = JSON.stringify([screen, help, pictures]);
    if (signature === shown) return;
    shown = signature;
    keys.textContent = help.join('\n');
    const inMenu = screen.startsWith('menu:');
    list.replaceChildren(...pictures.map(picture => {
      const choose = document.createElement('button');
      choose.type = 'button';
      choose.textContent = picture;
      choose.disabled = !inMenu;
      choose.addEventListener('click', () => {
        choose.blur();
        if (typing.length > 0) return;
        typing.push(...keysFor(picture, text(Module._SprcutScreenInView())));
        typeNext();
      });
      const item = document.createElement('li');
      item.append(choose);
      return item;
    }));
  }

  // At each rest the program has taken the key before: the next one follows, out of the
  // program's own call.
  sprcutPage.onRest(() => {
    setTimeout(typeNext);
    if (panel.open) refresh();
  });
  // A picture added here or by another tab is listed without waiting for a key.
  const refreshShown = () => {
    if (panel.open && sprcutPage.stats.frames > 0) refresh();
  };
  sprcutPage.onFoldersChanged(refreshShown);
  panel.addEventListener('toggle', refreshShown);
})();
