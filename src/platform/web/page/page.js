// The page's script. It first checks that the browser runs WebAssembly with
// SIMD (a plain message otherwise), then loads the program (lumivortex.js)
// and starts it with the address query. From then on it calls the program
// once per display refresh for as long as the run goes on, and the program
// calls back here (LumiPage) to put frames on the canvas, to show the still
// page after Esc, the offscreen checksum, or a message. An error anywhere
// ends the calls for good: a broken program never keeps the processor busy.
'use strict';

const canvas = document.getElementById('animation');
const context = canvas.getContext('2d', { alpha: false });
const stillPage = document.getElementById('still');
let animating = false;
let broken = false;
// Battery or mains as the browser tells it; a browser that does not tell
// counts as plugged in.
let dischargingBattery = false;

function showPanel(panel, shown) {
  panel.hidden = !shown;
}

const LumiPage = {
  // RGBA bytes of a frame; the canvas takes the frame's size.
  showFrame(bytes, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
  },
  showMessage(text) {
    const message = document.getElementById('message');
    message.textContent = text;
    showPanel(message, true);
  },
  showStill() {
    animating = false;
    showPanel(stillPage, true);
    document.getElementById('start-again').focus();
  },
  runsOnBattery() {
    return dischargingBattery;
  },
  showChecksum(checksum, frames, workMs) {
    document.getElementById('frame').textContent = frames;
    document.getElementById('timing').textContent = (workMs / frames).toFixed(1) + ' ms per frame';
    document.getElementById('checksum').textContent = checksum;
    showPanel(document.getElementById('result'), true);
  },
};

function fail(reason) {
  if (broken) return;
  broken = true;
  animating = false;
  showPanel(stillPage, false);
  // A message the program gave (a fatal error's) says more than the error it ends with.
  if (document.getElementById('message').hidden) LumiPage.showMessage('The animation stopped: ' + reason);
}

function runFrames() {
  function frame(now) {
    if (broken) return;
    try {
      if (Module._lumi_frame(now)) requestAnimationFrame(frame);
    } catch (error) {
      fail(error.message || String(error));
    }
  }
  requestAnimationFrame(frame);
}

// Browsers grant full screen only in answer to the user's own click or key.
function askForFullScreen(event) {
  if (!animating || document.fullscreenElement || event.key === 'Escape') return;
  const root = document.documentElement;
  if (root.requestFullscreen) root.requestFullscreen().catch(() => {});  // refused: stay in the window
}

document.getElementById('start-again').addEventListener('click', () => {
  if (broken) return;
  showPanel(stillPage, false);
  Module._lumi_restart();
  animating = true;
  runFrames();
});

// The smallest module with a SIMD instruction: a function returning a v128 constant.
const simdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // "\0asm", version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // type: () -> v128
  0x03, 0x02, 0x01, 0x00,                          // one function of that type
  0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c,        // its code: v128.const ...
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b,
]);

function missingFeature() {
  if (typeof WebAssembly !== 'object') return 'WebAssembly';
  if (!WebAssembly.validate(simdProbe)) return 'WebAssembly SIMD';
  return null;
}

// lumi_start's answers.
const startedNothing = 0;
const startedAnimation = 1;

var Module = {
  onRuntimeInitialized() {
    const run = Module.ccall('lumi_start', 'number', ['string'], [location.search]);
    if (run === startedNothing) return;
    animating = run === startedAnimation;
    runFrames();
  },
  onAbort(what) {
    fail(String(what));
  },
};

function followBattery() {
  if (!navigator.getBattery) return;
  navigator.getBattery().then((battery) => {
    const read = () => { dischargingBattery = !battery.charging; };
    read();
    battery.addEventListener('chargingchange', read);
  }).catch(() => {});
}

followBattery();
window.addEventListener('error', (event) => fail(event.message));
window.addEventListener('unhandledrejection', (event) => fail(String(event.reason)));
window.addEventListener('pointerdown', askForFullScreen);
window.addEventListener('keydown', askForFullScreen);

const missing = missingFeature();
if (missing) {
  LumiPage.showMessage('This browser cannot show Lumivortex: it has no ' + missing +
                       '. A current Chrome, Edge, Firefox or Safari has it.');
} else {
  const program = document.createElement('script');
  program.src = 'lumivortex.js';
  program.onerror = () => fail('lumivortex.js could not be loaded');
  document.body.append(program);
}
