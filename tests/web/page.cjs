// What the browser tests and the benchmark share: the build folder served on 127.0.0.1, Debian's
// Chromium driven by playwright-core, the game's pictures read from their BMP files, and the
// page's frames and sound watched from inside the page.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../../packaging/web/serve.cjs');

const W = 640, H = 480;
const CHROMIUM = process.env.MW_CHROMIUM || '/usr/bin/chromium';

// A picture as RGB565 values, the colours the game's screen has.
function rgb565(r, g, b) {
  return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// An uncompressed 24-bit BMP file, as the asset generator writes them.
function readBmp(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10), width = b.readInt32LE(18), height = b.readInt32LE(22);
  if (b.toString('latin1', 0, 2) !== 'BM' || b.readUInt16LE(28) !== 24)
    throw new Error(`${file}: not a 24-bit BMP`);
  const rows = Math.abs(height), stride = (width * 3 + 3) & ~3;
  const pixels = new Uint16Array(width * rows);
  for (let y = 0; y < rows; ++y) {
    const row = offset + (height > 0 ? rows - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const p = row + x * 3;
      pixels[y * width + x] = rgb565(b[p + 2], b[p + 1], b[p]);
    }
  }
  return { width, height: rows, pixels };
}

// The share of a grid of points where the frame shows the picture: figures cover some of it,
// another picture shares little.
function share(frame, picture) {
  let same = 0, all = 0;
  for (let y = 2; y < H; y += 8) {
    for (let x = 2; x < W; x += 8, ++all) same += frame[y * W + x] === picture.pixels[y * W + x];
  }
  return same / all;
}

// Runs in the page before its own scripts: counts the frames drawn on the canvas, notes when the
// first one that is not black came, and taps the sound on its way to the speakers. A player's
// browser starts a page's sound only after a key or a click; headless Chromium lets any page play
// at once, so the sound is held back here as a browser would hold it.
function watchPage() {
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...options) {
      super(...options);
      this.suspend();
    }
  };
  const watch = (window.__mw = { frames: [], firstShown: 0, analyser: null });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const now = performance.now();
    watch.frames.push(now);
    if (!watch.firstShown) {
      const d = image.data;
      for (let i = 0; i < d.length; i += 4 * 97) {
        if (d[i] || d[i + 1] || d[i + 2]) {
          watch.firstShown = now;
          break;
        }
      }
    }
    return put.call(this, image, ...rest);
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !watch.analyser) {
      watch.analyser = this.context.createAnalyser();
      watch.analyser.fftSize = 4096;
      connect.call(this, watch.analyser);
    }
    return connect.call(this, target, ...rest);
  };
  // The loudest root mean square of the output over the last 4096 samples' worth, per channel mix.
  watch.loudness = () => {
    if (!watch.analyser) return 0;
    const samples = new Float32Array(watch.analyser.fftSize);
    watch.analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const s of samples) sum += s * s;
    return Math.sqrt(sum / samples.length);
  };
}

// The build folder served, Chromium started; the caller closes both with close().
async function start(folder) {
  for (const file of ['index.html', 'marlo-and-wren.js.gz', 'marlo-and-wren.wasm.gz', 'marlo-and-wren.data.gz']) {
    if (!fs.existsSync(path.join(folder, file))) throw new Error(`${folder} has no ${file}: run make web`);
  }
  const server = await serve(folder, 0);
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // The page's sound is watched before the speakers, which stay silent here.
    args: ['--mute-audio', '--no-sandbox'],
    // The back/forward cache as a player's browser has it.
    ignoreDefaultArgs: ['--disable-back-forward-cache'],
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    browser,
    server,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}

// A page of its own, watched, with every console error and page error kept in errors. options
// go to its browser context (serviceWorkers: 'block', say; a phone's deviceScaleFactor, isMobile
// and hasTouch).
async function openPage(session, viewport = { width: 1024, height: 768 }, options = {}) {
  const page = await session.browser.newPage({ viewport, ...options });
  const errors = [];
  const lines = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    lines.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('response', (r) => {
    if (!r.ok()) errors.push(`${r.status()} ${r.url()}`);
  });
  await page.addInitScript(watchPage);
  return { page, errors, lines };
}

// The page's own Module gets more of a command line, and files, on their way in.
async function passArguments(page, args, files = {}) {
  await page.addInitScript(([more, contents]) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        if (!module) {
          m.arguments.push(...more);
          m.preRun.push(...Object.entries(contents).map(([name, bytes]) =>
            () => m.FS.writeFile(name, new Uint8Array(bytes))));
        }
        module = m;
      },
    });
  }, [args, files]);
}

// Counts what the page's requests brought over the network, its workers' and service worker's
// too, as DevTools reports them: the bytes of every response, headers included, once it has
// finished loading. count() is the sum so far.
function countBytes(page) {
  let bytes = 0;
  const pending = [];
  page.context().on('requestfinished', (request) => {
    pending.push(request.sizes().then((s) => { bytes += s.responseHeadersSize + s.responseBodySize; }));
  });
  return { count: async () => { await Promise.all(pending); return bytes; } };
}

// The page hidden or shown again, as a browser tells it when its tab is left or its window
// minimized. Headless Chromium's pages are always visible, so the test says it itself, as the
// browser would: the page's visibility and its visibilitychange event.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The canvas's pixels, as RGB565; null while the canvas is not the game's 640x480 frame.
async function frame(page) {
  const encoded = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  const rgba = Buffer.from(encoded, 'base64');
  if (rgba.length !== W * H * 4) return null;
  const pixels = new Uint16Array(W * H);
  for (let i = 0; i < pixels.length; ++i) pixels[i] = rgb565(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
  return pixels;
}

// Waits, frame after frame, until the canvas shows the picture (share above 0.6); gives up after
// the time, saying what it saw.
async function waitForPicture(page, picture, name, timeoutMs = 120000) {
  const until = Date.now() + timeoutMs;
  let best = 0;
  for (;;) {
    const f = await frame(page);
    best = f ? share(f, picture) : 0;
    if (best > 0.6) return f;
    if (Date.now() > until) throw new Error(`the canvas never showed ${name} (share ${best.toFixed(2)})`);
    await page.waitForTimeout(50);
  }
}

module.exports = { W, H, CHROMIUM, readBmp, share, start, openPage, passArguments, countBytes, setHidden, frame,
                   waitForPicture };
