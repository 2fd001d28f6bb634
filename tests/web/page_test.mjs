// Drives the browser page (build/web) in headless Chromium through
// puppeteer-core, from a local static server of our own and from file://:
// offscreen frames equal the native renderer's, the animation moves, Enter
// pins the palette, Esc leaves the still page and "Start again" restarts,
// the canvas has the window's device pixels, a click gives full screen, a
// hidden tab draws nothing, and a browser or a program that fails shows a
// message and stops asking for frames. Every page load is watched: no
// request leaves the page's own folder, no console error. Waits are for
// conditions, never for times.
//   node page_test.mjs --page DIR --driver DIR --native TOOL
//                      [--chromium PATH] [--benchmark | --screenshot FILE]
// --driver is the folder where run.sh installed puppeteer-core; --native is
// lumivortex-render. Instead of the tests, --benchmark measures ms per
// 1920 x 1080 frame, --screenshot saves a picture of the animation's page.
import { execFileSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const options = parseArguments(process.argv.slice(2));
const puppeteer = createRequire(path.resolve(options.driver, 'package.json'))('puppeteer-core');
const pageDir = path.resolve(options.page);

// Offscreen runs checked against the native tool: seed, frames, size. The
// key legend goes after frame 304, ten seconds on the simulated clock.
const offscreenCases = [
  { seed: 7, frames: 300, size: '640x360' },
  { seed: 3, frames: 40, size: '1920x1080' },
  { seed: 11, frames: 310, size: '320x180' },
  // Every second step of the animation: frame 20 is its step 40.
  { seed: 5, frames: 20, size: '320x180', fps: 15 },
];

// Addresses the page must refuse with a message (and what it says why).
const badQueries = [
  ['?frames=0', 'bad value for frames'],
  ['?frames=3&seed=-1', 'bad value for seed'],
  ['?frames=3&size=640', 'bad value for size'],
  ['?frames=3&size=8000x100', 'bad value for size'],
  ['?frames=3&colour=red', "unknown parameter 'colour'"],
  ['?frames=3&frames=4', "'frames' given twice"],
  ['?seed=7', 'frames=N is required'],
];

// Each takes the feature away from the page's browser.
const missingFeatures = [
  ['WebAssembly SIMD', () => { WebAssembly.validate = () => false; }],
  ['WebAssembly', () => { delete globalThis.WebAssembly; }],
];

function parseArguments(args) {
  const parsed = { benchmark: false };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--benchmark') parsed.benchmark = true;
    else parsed[args[i].replace(/^--/, '')] = args[++i];
  }
  for (const name of ['page', 'driver', 'native']) {
    if (!parsed[name]) throw new Error(`--${name} is required`);
  }
  return parsed;
}

// --- the native expectation ----------------------------------------------

function nativeChecksum({ seed, frames, size }, extraArguments = []) {
  const out = mkdtempSync(path.join(os.tmpdir(), 'lumivortex-web-'));
  try {
    const printed = execFileSync(options.native, ['--seed', String(seed), '--frames', String(frames),
      '--every', String(frames), '--size', size, '--checksum', '--out', out, ...extraArguments], { encoding: 'utf8' });
    return printed.trim().split(/\s+/).pop();
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// --- serving and watching the page -----------------------------------------

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript' };

// Serves the page's folder (files directly inside it only) on a free port.
function servePage() {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    const type = contentTypes[path.extname(name)];
    let body = null;
    try {
      body = type ? readFileSync(path.join(pageDir, name)) : null;
    } catch {
      body = null;
    }
    response.writeHead(body ? 200 : 404, { 'Content-Type': type || 'text/plain' });
    response.end(body ?? 'not found');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
}

// A page that records its console errors, uncaught errors and every request
// that leaves `base` (data: URLs stay in the page), and counts the display
// callbacks it has asked for and not yet had, and those it had.
async function openPage(browser, base, { viewport = { width: 960, height: 540, deviceScaleFactor: 1 },
  prepare = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const watched = { errors: [], foreign: [] };
  page.on('console', (message) => { if (message.type() === 'error') watched.errors.push(message.text()); });
  page.on('pageerror', (error) => watched.errors.push(error.message));
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(base) && !url.startsWith('data:')) watched.foreign.push(url);
  });
  await page.evaluateOnNewDocument(() => {
    const request = window.requestAnimationFrame.bind(window);
    window.pendingFrames = 0;
    window.calledFrames = 0;
    window.requestAnimationFrame = (callback) => {
      ++window.pendingFrames;
      return request((time) => {
        --window.pendingFrames;
        ++window.calledFrames;
        callback(time);
      });
    };
  });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  return { page, watched };
}

async function closePage({ page, watched }, label, { expectErrors = false } = {}) {
  if (!expectErrors) check(watched.errors.length === 0, `${label}: no console error ${watched.errors.join(' | ')}`);
  check(watched.foreign.length === 0, `${label}: no request outside the page ${watched.foreign.join(' ')}`);
  await page.close();
}

// Generous for a loaded machine; the browser's own calls wait longer, so a
// wait that fails says what it waited for.
const waitLong = { timeout: 300000, polling: 100 };
const protocolTimeout = 2 * waitLong.timeout;
const framesDrawn = (page) => page.evaluate(() => Module._lumi_frames_drawn());
// The program's functions answer once its first display callback ran.
const waitForFrames = (page, count) =>
  page.waitForFunction((n) => window.calledFrames > 0 && Module._lumi_frames_drawn() >= n, waitLong, count);

// Mean brightness (0..255) of the canvas's picture.
// The number of distinct colours in the canvas's picture: one for a blank
// canvas, thousands for the animation, whatever the palette's phase (its
// dark phases are dim, never flat).
const canvasColourCount = (page) => page.evaluate(() => {
  const canvas = document.getElementById('animation');
  const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d');
  copy.drawImage(canvas, 0, 0);
  const { data } = copy.getImageData(0, 0, canvas.width, canvas.height);
  const colours = new Set();
  for (let i = 0; i < data.length; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
  return colours.size;
});

// The checksum lumivortex-render --checksum prints (64-bit FNV-1a over the
// red, green and blue bytes, top row first) of the canvas's picture.
const canvasChecksum = (page) => page.evaluate(() => {
  const canvas = document.getElementById('animation');
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  let hash = 0xcbf29ce484222325n;
  for (let i = 0; i < data.length; ++i) {
    if (i % 4 === 3) continue;
    hash = BigInt.asUintN(64, (hash ^ BigInt(data[i])) * 0x100000001b3n);
  }
  return hash.toString(16).padStart(16, '0');
});

// --- the cases -------------------------------------------------------------

async function offscreenFrames(browser, base, label) {
  for (const run of offscreenCases) {
    const expected = nativeChecksum(run, run.fps ? ['--fps', String(run.fps)] : []);
    const opened = await openPage(browser, base);
    const query = `?seed=${run.seed}&frames=${run.frames}&size=${run.size}` + (run.fps ? `&fps=${run.fps}` : '');
    await opened.page.goto(base + 'index.html' + query);
    await opened.page.waitForFunction(() => /^[0-9a-f]{16}$/.test(document.getElementById('checksum').textContent),
      waitLong);
    const checksum = await opened.page.$eval('#checksum', (element) => element.textContent);
    check(checksum === expected, `${label}: ${query} gives the native checksum ${expected} (page: ${checksum})`);
    const shown = await canvasChecksum(opened.page);
    check(shown === expected, `${label}: ${query} shows that very frame on the canvas (${shown})`);
    await closePage(opened, `${label} ${query}`);
  }
}

async function liveAnimation(browser, base, label) {
  const opened = await openPage(browser, base, { viewport: { width: 640, height: 360, deviceScaleFactor: 2 } });
  const { page } = opened;
  await page.goto(base + 'index.html');
  await waitForFrames(page, 5);
  const size = await page.$eval('#animation', (canvas) => [canvas.width, canvas.height]);
  check(size[0] === 1280 && size[1] === 720, `${label}: the canvas has the device pixels (${size})`);

  // A second of the animation (30 frames) between the two pictures.
  const first = await page.screenshot();
  await waitForFrames(page, (await framesDrawn(page)) + 30);
  const second = await page.screenshot();
  check(!first.equals(second), `${label}: two screenshots a second apart differ`);
  const colours = await canvasColourCount(page);
  check(colours >= 100, `${label}: the canvas shows the animation, not a blank picture (${colours} colours)`);

  // The window grows: the frame follows it.
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 2 });
  await page.waitForFunction(() => document.getElementById('animation').width === 1600, waitLong);
  check(true, `${label}: the frame follows a resize to 1600 x 900 device pixels`);

  // A click asks for full screen, where the cursor hides over the canvas.
  await page.click('#animation');
  await page.waitForFunction(() => document.fullscreenElement !== null, waitLong);
  const cursor = await page.$eval('#animation', (canvas) => getComputedStyle(canvas).cursor);
  check(cursor === 'none', `${label}: a click asks for full screen, which hides the cursor (${cursor})`);

  // The background glides with the palette until Enter pins entry 0, whose
  // background is 0x303030.
  const gliding = await page.evaluate(() => Module._lumi_background_colour());
  await page.waitForFunction((colour) => Module._lumi_background_colour() !== colour, waitLong, gliding);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => (Module._lumi_background_colour() & 0xFFFFFF) === 0x303030, waitLong);
  const pinnedAt = await framesDrawn(page);
  await waitForFrames(page, pinnedAt + 30);
  const still = await page.evaluate(() => Module._lumi_background_colour() & 0xFFFFFF);
  check(still === 0x303030, `${label}: Enter pins the palette (background 0x303030 thirty frames on)`);

  // Esc: the still page, and no display callback asked for any more.
  await page.keyboard.press('Escape');
  await page.waitForSelector('#still:not([hidden])', waitLong);
  await page.waitForFunction(() => window.pendingFrames === 0, waitLong);
  const endedAt = await framesDrawn(page);
  check(true, `${label}: Esc leaves the still page and asks for no more frames (${endedAt} frames)`);
  await page.click('#start-again');
  await waitForFrames(page, endedAt + 10);
  const hidden = await page.$eval('#still', (element) => element.hidden);
  check(hidden, `${label}: "Start again" starts the animation again`);
  await closePage(opened, `${label} animation`);
}

// Browsers stop the display callbacks of a hidden tab; the page does not
// rely on it. Its tab here says it is hidden while the callbacks go on.
async function hiddenTab(browser, base) {
  const opened = await openPage(browser, base, {
    prepare: () => {
      window.tabHidden = false;
      Object.defineProperty(document, 'hidden', { get: () => window.tabHidden });
      Object.defineProperty(document, 'visibilityState', { get: () => (window.tabHidden ? 'hidden' : 'visible') });
    },
  });
  const { page } = opened;
  await page.goto(base + 'index.html');
  await waitForFrames(page, 5);
  const [drawn, called] = await page.evaluate(() => {
    window.tabHidden = true;
    return [Module._lumi_frames_drawn(), window.calledFrames];
  });
  // Two seconds of callbacks at 60 per second.
  await page.waitForFunction((n) => window.calledFrames >= n, waitLong, called + 120);
  check(await framesDrawn(page) === drawn, 'a hidden tab: no frame drawn');
  await page.evaluate(() => { window.tabHidden = false; });
  await waitForFrames(page, drawn + 5);
  check(true, 'a tab shown again: the animation goes on');
  await closePage(opened, 'a hidden tab');
}

// On a discharging battery "on-battery=pause" draws nothing; plugged in, the
// animation starts within the program's look every two seconds.
async function pausedOnBattery(browser, base) {
  const opened = await openPage(browser, base, {
    prepare: () => {
      const listeners = [];
      window.fakeBattery = {
        charging: false,
        addEventListener: (type, listener) => listeners.push(listener),
        plugIn() { this.charging = true; listeners.forEach((listener) => listener()); },
      };
      navigator.getBattery = () => Promise.resolve(window.fakeBattery);
    },
  });
  const { page } = opened;
  await page.goto(base + 'index.html?on-battery=pause');
  await page.waitForFunction(() => window.calledFrames > 0, waitLong);  // the program runs
  const called = await page.evaluate(() => window.calledFrames);
  // Two seconds of callbacks at 60 per second.
  await page.waitForFunction((n) => window.calledFrames >= n, waitLong, called + 120);
  check(await framesDrawn(page) === 0, 'paused on battery: no frame drawn');
  await page.evaluate(() => window.fakeBattery.plugIn());
  await waitForFrames(page, 5);
  check(true, 'plugged in: the animation starts');
  await closePage(opened, 'paused on battery');
}

async function refusedAddresses(browser, base) {
  for (const [query, reason] of badQueries) {
    const opened = await openPage(browser, base);
    await opened.page.goto(base + 'index.html' + query);
    await opened.page.waitForSelector('#message:not([hidden])', waitLong);
    const text = await opened.page.$eval('#message', (element) => element.textContent);
    check(text.includes(reason), `${query}: a message saying "${reason}"`);
    await closePage(opened, query);
  }
}

async function missingBrowserFeatures(browser, base) {
  for (const [feature, remove] of missingFeatures) {
    const opened = await openPage(browser, base, { prepare: remove });
    await opened.page.goto(base + 'index.html');
    await opened.page.waitForSelector('#message:not([hidden])', waitLong);
    const text = await opened.page.$eval('#message', (element) => element.textContent);
    check(text.includes(`has no ${feature}.`), `without ${feature}: a plain message`);
    await closePage(opened, `without ${feature}`);
  }
}

// Once the animation runs, every call of the program into the page's
// script throws, as a trap inside the program would: a message, and no
// display callback asked for afterwards.
async function failingProgram(browser, base) {
  const opened = await openPage(browser, base, {
    prepare: () => {
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = (binary, imports) => {
        for (const module of Object.values(imports)) {
          for (const [name, value] of Object.entries(module)) {
            if (typeof value !== 'function') continue;
            module[name] = (...args) => {
              if (window.breakProgram) throw new WebAssembly.RuntimeError('unreachable');
              return value(...args);
            };
          }
        }
        return instantiate(binary, imports);
      };
    },
  });
  const { page } = opened;
  await page.goto(base + 'index.html');
  await waitForFrames(page, 3);
  await page.evaluate(() => { window.breakProgram = true; });
  await page.waitForSelector('#message:not([hidden])', waitLong);
  await page.waitForFunction(() => window.pendingFrames === 0, waitLong);
  const text = await page.$eval('#message', (element) => element.textContent);
  check(text.startsWith('The animation stopped'), `a failing program: "${text}", no more frames asked for`);
  await closePage(opened, 'a failing program', { expectErrors: true });
}

// The page at 960 x 540, three seconds into the animation (the key legend
// still shown).
async function screenshot(browser, base, file) {
  const opened = await openPage(browser, base);
  await opened.page.goto(base + 'index.html');
  await waitForFrames(opened.page, 90);
  await opened.page.screenshot({ path: file });
  console.log(`wrote ${file}`);
  await opened.page.close();
}

// ms per frame of the 1920 x 1080 scene, frames 1 to 300: the page's own
// frame times against the native tool on one thread, in the same run. The
// tool's time for one frame (start, set-up, a PNG file) is taken off its
// time for all.
async function benchmark(browser, base) {
  const run = { seed: 7, frames: 300, size: '1920x1080' };
  const nativeRunMs = (frames) => {
    const started = process.hrtime.bigint();
    nativeChecksum({ ...run, frames }, ['--threads', '1']);
    return Number(process.hrtime.bigint() - started) / 1e6;
  };
  const nativeMs = (nativeRunMs(run.frames) - nativeRunMs(1)) / (run.frames - 1);
  const opened = await openPage(browser, base);
  await opened.page.goto(`${base}index.html?seed=${run.seed}&frames=${run.frames}&size=${run.size}`);
  await opened.page.waitForFunction(() => document.getElementById('checksum').textContent !== '', waitLong);
  const timing = await opened.page.$eval('#timing', (element) => element.textContent);
  console.log(`1920 x 1080, frames 1 to ${run.frames}: native on one thread ${nativeMs.toFixed(1)} ms per frame, ` +
              `headless Chromium ${timing}`);
  await opened.page.close();
}

const browser = await puppeteer.launch({
  executablePath: options.chromium || '/usr/bin/chromium',
  headless: true,
  protocolTimeout,
  args: ['--no-sandbox', '--no-first-run', '--mute-audio'],
});
const server = await servePage();
try {
  const origins = [['served', server.base], ['file://', pathToFileURL(pageDir).href + '/']];
  if (options.benchmark) {
    await benchmark(browser, server.base);
  } else if (options.screenshot) {
    await screenshot(browser, server.base, path.resolve(options.screenshot));
  } else {
    for (const [label, base] of origins) {
      await offscreenFrames(browser, base, label);
      await liveAnimation(browser, base, label);
    }
    await hiddenTab(browser, server.base);
    await pausedOnBattery(browser, server.base);
    await refusedAddresses(browser, server.base);
    await missingBrowserFeatures(browser, server.base);
    await failingProgram(browser, server.base);
  }
} finally {
  await browser.close();
  server.close();
}
if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
