'use strict';
// The mouse on the canvas as the PC's mouse: each pointer event in screen pixels, through the
// canvas's scale and 4:3 rows. A drag keeps the pointer, so it follows beyond the canvas and its
// release is never lost.
(() => {
  const canvas = document.getElementById('screen');
  const kMove = 0, kPress = 1, kRelease = 2, kWheelUp = 3, kWheelDown = 4;
  canvas.style.cursor = 'crosshair';

  function send(what, event) {
    if (sprcutPage.stats.frames === 0) return;  // the program has not started yet
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) * 320 / rect.width);
    const y = Math.floor((event.clientY - rect.top) * 200 / rect.height);
    Module._SprcutPointer(what, x, y);
  }
  canvas.addEventListener('pointerdown', event => {
    if (event.button !== 0) return;
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
    send(kPress, event);
  });
  canvas.addEventListener('pointermove', event => send(kMove, event));
  canvas.addEventListener('pointerup', event => {
    if (event.button === 0) send(kRelease, event);
  });
  canvas.addEventListener('wheel', event => {
    event.preventDefault();
    if (event.deltaY !== 0) send(event.deltaY < 0 ? kWheelUp : kWheelDown, event);
  }, {passive: false});
})();
