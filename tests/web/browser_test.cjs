// The browser's game in headless Chromium, from a server on 127.0.0.1:
//   node browser_test.cjs CASE WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]
// CASE is one of:
//   play    the title, then Level 1 from Enter; an arrow key moves the hero; 30 to 34 frames a
//           second over 5 s; the sound runs after the first key and is not silent, and a pause
//           holds the song; the frame fits the page with its aspect kept; F11 and the button
//           switch full screen; no console error
//   gamepad a standard gamepad's A starts Level 1 from the title and its D-pad moves the hero
//   state   a file another tab left in the browser's storage stays there while the game plays
//   keeping the mute and the volume set in play are kept through a reload, a closed tab, and
//           another tab's later change
//   replay  the walkthrough demo, replayed fast in the page, ends with the Linux build's line
//   faults  a missing, cut or altered .data, or a missing .wasm, gives the page's message, and so
//           does a problem that stops the game; Quit on the title ends the game and the page
//           offers to play again
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');
const { serve } = require('../../packaging/web/serve.cjs');
const { W, CHROMIUM, readBmp, share, start, openPage, passArguments, countBytes, setHidden, frame, waitForPicture } =
  require('./page.cjs');

const [kind, webBuild, hostBuild, demoDir, shotDir] = process.argv.slice(2);
const picture = (name) => readBmp(path.join(hostBuild, 'images', name));
const LONG_MS = 120000;  // what a busy machine may take; a passing run takes a fraction of it

// The leftmost column, from x = 240 on, where the hero's rows differ from the Level 1 picture:
// the hero's left edge while it is right of the bear, which starts in the top left corner.
const HERO_TOP = 216, HERO_H = 48;
function heroLeft(f, level1) {
  for (let x = 240; x < W; ++x) {
    for (let y = HERO_TOP; y < HERO_TOP + HERO_H; ++y) {
      if (f[y * W + x] !== level1.pixels[y * W + x]) return x;
    }
  }
  return -1;
}

// Waits, frame after frame, until the hero has gone at least 24 pixels right of where it stood.
async function waitForHeroGoingRight(page, level1, start, how) {
  const until = Date.now() + LONG_MS;
  let moved = start;
  while (moved < start + 24) {
    assert.ok(Date.now() < until, `${how} did not move the hero right from ${start}`);
    const f = await frame(page);
    if (f && share(f, level1) > 0.6) moved = Math.max(moved, heroLeft(f, level1));
  }
}

async function screenshot(page, name) {
  if (!shotDir) return;
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, name) });
}

async function play(session) {
  const { page, errors } = await openPage(session, { width: 1280, height: 720 });
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');

  // The frame as large as the stage below the bar allows, 4:3, centred, its pixels not smoothed;
  // the bar's note and button never on it.
  const fits = async () => page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    return { w: c.width, h: c.height, left: c.left - s.left, top: c.top - s.top, sw: s.width, sh: s.height,
             barBottom: bar.bottom, canvasTop: c.top,
             rendering: getComputedStyle(document.getElementById('canvas')).imageRendering };
  });
  for (const viewport of [{ width: 1280, height: 720 }, { width: 800, height: 600 }, { width: 600, height: 800 }]) {
    await page.setViewportSize(viewport);
    const r = await fits();
    const size = `${viewport.width}x${viewport.height}`;
    assert.ok(Math.abs(r.w * 3 - r.h * 4) <= 4, `at ${size} the frame is ${r.w}x${r.h}, not 4:3`);
    assert.ok(Math.abs(r.w - r.sw) < 1 || Math.abs(r.h - r.sh) < 1, `at ${size} the frame does not fill the stage ${r.sw}x${r.sh}`);
    assert.ok(Math.abs(r.left * 2 + r.w - r.sw) <= 2 && Math.abs(r.top * 2 + r.h - r.sh) <= 2, `at ${size} not centred`);
    assert.ok(r.canvasTop >= r.barBottom, `at ${size} the bar (to ${r.barBottom}) covers the frame (from ${r.canvasTop})`);
    assert.strictEqual(r.rendering, 'pixelated');
    await screenshot(page, `title-${size}.png`);
  }
  await page.setViewportSize({ width: 1280, height: 720 });

  // A player's browser holds the sound back until the first key or click, and the page says so
  // meanwhile.
  const note = () => page.evaluate(() => document.getElementById('note').textContent);
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: LONG_MS });
  await page.waitForFunction(() => /key or click/.test(document.getElementById('note').textContent),
                             null, { timeout: LONG_MS });
  assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');

  // F11 and the button switch the page to full screen and back; the game's window stays the
  // 640x480 frame, which the page scales.
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: LONG_MS });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: LONG_MS });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: LONG_MS });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: LONG_MS });
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height];
  });
  assert.deepStrictEqual(size, [640, 480], 'the game resized its window');
  await waitForPicture(page, picture('menu.bmp'), 'the title after full screen');

  const level1 = picture('l1.bmp');
  await page.keyboard.press('Enter');
  const f = await waitForPicture(page, level1, 'Level 1');
  await screenshot(page, 'level1-1280x720.png');
  await page.setViewportSize({ width: 600, height: 800 });
  await screenshot(page, 'level1-600x800.png');
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: LONG_MS });
  assert.strictEqual(await note(), '', 'the page still asks for a key once the sound runs');
  // "Here we go!" plays at Level 1's start over the song. A pause holds all the sound: the sound
  // graph is suspended and runs no more; after the pause the song (Timidity's) goes on.
  const loud = () => page.waitForFunction(() => window.__mw.loudness() > 0.01, null,
                                          { timeout: LONG_MS, polling: 20 });
  const state = (s) => page.waitForFunction((want) => Module.SDL2.audioContext.state === want, s,
                                            { timeout: LONG_MS });
  await loud();
  await page.keyboard.press('p');
  await state('suspended');
  await page.keyboard.press('p');
  await state('running');
  await loud();

  // The hero stands until an arrow key sets it going: right, 6 pixels a frame.
  const start = heroLeft(f, level1);
  assert.ok(start >= 280 && start <= 300, `the hero's left edge is at ${start}, not near 288`);
  await page.keyboard.press('ArrowRight');
  await waitForHeroGoingRight(page, level1, start, 'the arrow key');

  // The frame rate over 5 s, counted as the frames reach the canvas.
  const rate = await page.evaluate(async () => {
    const from = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const to = performance.now();
    return window.__mw.frames.filter((t) => t >= from && t < to).length / ((to - from) / 1000);
  });
  console.log(`frames a second over 5 s: ${rate.toFixed(1)}`);
  assert.ok(rate >= 30 && rate <= 34, `${rate.toFixed(1)} frames a second, not 30 to 34`);

  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// A standard gamepad, as the browser's Gamepad API gives one: A chooses on the title, the D-pad
// steers, as on the desktop.
async function gamepad(session) {
  const { page, errors } = await openPage(session);
  await page.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'Test gamepad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [pad];
    window.__press = (button, down) => {
      buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    };
  });
  const tap = async (button) => {
    await page.evaluate((b) => window.__press(b, true), button);
    const shown = await page.evaluate(() => window.__mw.frames.length);
    // Held for two frames, so that the game's once-a-frame look sees it.
    await page.waitForFunction((n) => window.__mw.frames.length >= n + 2, shown, { timeout: LONG_MS });
    await page.evaluate((b) => window.__press(b, false), button);
  };
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const PAD_A = 0, PAD_RIGHT = 15;
  await tap(PAD_A);
  const level1 = picture('l1.bmp');
  const f = await waitForPicture(page, level1, 'Level 1 from the gamepad');
  await tap(PAD_RIGHT);
  await waitForHeroGoingRight(page, level1, heroLeft(f, level1), 'the D-pad');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// A file in the browser's storage that this tab did not write (another tab's) is left there while
// the game plays, and is in the state folder at the next visit.
async function state(session) {
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const put = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/state');
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      transaction.objectStore('FILE_DATA').put(
        { timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode('remembered') },
        '/state/kept.txt');
      transaction.oncomplete = () => { db.close(); resolve('stored'); };
      transaction.onerror = () => { db.close(); resolve(String(transaction.error)); };
    };
    open.onerror = () => resolve(String(open.error));
  }));
  assert.strictEqual(put, 'stored');
  // A tab that copied its whole folder back once a second took it away within that time.
  await page.keyboard.press('Minus');
  await page.waitForTimeout(3000);
  await page.reload();
  await waitForPicture(page, picture('menu.bmp'), 'the title after a reload');
  const kept = await page.evaluate(() => {
    try {
      return Module.FS.readFile('/state/kept.txt', { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  });
  assert.strictEqual(kept, 'remembered', 'the other tab\'s file is gone from the storage');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// What the player sets is kept as the game writes it, whatever ends the visit: a reload, the tab
// closed, or another tab that changes something else meanwhile.
async function keeping(session) {
  const STATE = '/state/state.toml';
  const title = picture('menu.bmp');
  // Tabs of one browser profile, which share its storage.
  const profile = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const open = async () => {
    const { page, errors } = await openPage({ browser: profile });
    await page.goto(session.url);
    await waitForPicture(page, title, 'the title');
    return { page, errors };
  };
  // The state as the page's own folder has it, and as the browser's storage does.
  const inFolder = (page) => page.evaluate((name) => {
    try {
      return Module.FS.readFile(name, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }, STATE);
  const stored = (page) => page.evaluate((name) => new Promise((resolve) => {
    const request = indexedDB.open('/state');
    request.onsuccess = () => {
      const done = (text) => {
        request.result.close();
        resolve(text);
      };
      try {
        const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(name);
        get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : '');
        get.onerror = () => done('');
      } catch (e) {
        done('');
      }
    };
    request.onerror = () => resolve('');
  }), STATE);
  const waitStored = async (page, lines, what) => {
    const until = Date.now() + LONG_MS;
    let text = '';
    while (!lines.every((line) => text.includes(line + '\n'))) {
      assert.ok(Date.now() < until, `${what}: the browser's storage holds\n${text}`);
      await page.waitForTimeout(50);
      text = await stored(page);
    }
  };
  const holds = (text, lines, what) => {
    for (const line of lines) assert.ok(text.includes(line + '\n'), `${what}: no ${line} in\n${text}`);
  };

  // Two presses of minus and M (a volume key unmutes), and a reload once the storage has them:
  // the game's write is copied there right after it is made, not at the end of the visit.
  let { page, errors } = await open();
  await page.keyboard.press('Minus');
  await page.keyboard.press('Minus');
  await page.keyboard.press('m');
  await waitStored(page, ['muted = true', 'effects_volume = 80', 'music_volume = 80'],
                   'the mute and the lowered volume');
  await page.reload();
  await waitForPicture(page, title, 'the title after a reload');
  holds(await inFolder(page), ['muted = true', 'effects_volume = 80', 'music_volume = 80'],
        'after a reload');
  assert.deepStrictEqual(errors, [], 'the page logged errors');

  // Equals, which unmutes too, and the tab closed; a new tab has it.
  await page.keyboard.press('Equal');
  await waitStored(page, ['muted = false', 'effects_volume = 90'], 'the raised volume');
  await page.close();
  ({ page, errors } = await open());
  holds(await inFolder(page), ['muted = false', 'effects_volume = 90'], 'in a new tab');
  await page.close();

  // Two tabs: one mutes; the other, which has not seen it, changes the volume later.
  const first = await open();
  const second = await open();
  await first.page.keyboard.press('m');
  await waitStored(first.page, ['muted = true', 'effects_volume = 90'], 'the first tab\'s mute');
  await second.page.keyboard.press('Minus');
  await waitStored(second.page, ['muted = true', 'effects_volume = 80'],
                   'the second tab\'s volume over the first tab\'s mute');
  // Left to run side by side, neither takes the file away from the other.
  await first.page.waitForTimeout(3000);
  holds(await stored(first.page), ['muted = true', 'effects_volume = 80'], 'after 3 s side by side');
  assert.deepStrictEqual(first.errors, [], 'the first tab logged errors');
  assert.deepStrictEqual(second.errors, [], 'the second tab logged errors');
  await profile.close();
}

async function replay(session) {
  const { page, lines } = await openPage(session);
  const demo = [...fs.readFileSync(path.join(demoDir, 'walkthrough.demo'))];
  const expected = 'replayed ' + fs.readFileSync(path.join(demoDir, 'walkthrough.sum'), 'utf8').trim();
  await passArguments(page, ['--replay', '/walkthrough.demo', '--replay-fast'], { '/walkthrough.demo': demo });
  await page.goto(session.url);
  await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
                             null, { timeout: 600000 });
  const line = lines.find((l) => l.startsWith('replayed '));
  console.log(`browser: ${line}`);
  console.log(`Linux:   ${expected}`);
  assert.strictEqual(line, expected);
}

// Waits until the page's offline copy is made: its service worker active, and its cache holding
// the page, the program, its wasm and its data.
async function waitForOfflineCopy(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const kept = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
    return ['/', '/marlo-and-wren.js.gz', '/marlo-and-wren.wasm.gz', '/marlo-and-wren.data.gz']
      .every((p) => kept.includes(p));
  }, null, { timeout: LONG_MS, polling: 100 });
}

const LARGE_FILES = ['marlo-and-wren.js.gz', 'marlo-and-wren.wasm.gz', 'marlo-and-wren.data.gz'];
const MB = 1e6;

// A first visit from a server that compresses nothing: what comes over the network, from the
// DevTools network events and from the server's own count, is at most 3.2 MB, the title shows,
// and no file is asked for twice. On a slow link the progress bar grows before the title.
async function download(session) {
  {
    const { page, errors } = await openPage(session);
    const bytes = countBytes(page);
    session.server.asked.length = 0;
    session.server.sent = 0;
    await page.goto(session.url);
    await waitForPicture(page, picture('menu.bmp'), 'the title');
    await waitForOfflineCopy(page);
    const counted = await bytes.count();
    console.log(`first visit: ${(counted / MB).toFixed(2)} MB by the DevTools network events, ` +
                `${(session.server.sent / MB).toFixed(2)} MB of files sent by the server ` +
                `(${session.server.asked.join(' ')})`);
    assert.ok(counted <= 3.2 * MB, `${counted} bytes came over the network`);
    assert.ok(session.server.sent <= 3.2 * MB, `the server sent ${session.server.sent} bytes`);
    const times = (name) => session.server.asked.filter((a) => a.split('?')[0] === '/' + name).length;
    for (const name of LARGE_FILES) assert.strictEqual(times(name), 1, `${name} was asked for ${times(name)} times`);
    // The page itself a second time: the service worker keeps a copy for offline visits.
    assert.ok(times('') <= 2, `the page was asked for ${times('')} times`);
    assert.deepStrictEqual(errors, [], 'the page logged errors');
    await page.close();
  }

  // 1.6 Mbit/s and 150 ms, as DevTools throttles a slow mobile link.
  const { page } = await openPage(session);
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  await page.goto(session.url);
  const seen = [];
  const until = Date.now() + LONG_MS;
  while (seen.length < 3) {
    assert.ok(Date.now() < until, `the progress bar showed only ${JSON.stringify(seen)}`);
    const now = await page.evaluate(() => ({
      shown: !document.getElementById('progress-box').hidden,
      value: document.getElementById('progress').value,
      text: document.getElementById('progress-text').textContent,
      started: typeof Module.calledRun !== 'undefined',
    }));
    assert.ok(!now.started, `the game started before the progress bar had grown: ${JSON.stringify(seen)}`);
    if (now.shown && now.value > 0 && (seen.length === 0 || now.value > seen[seen.length - 1].value)) {
      seen.push(now);
      if (seen.length === 2) await screenshot(page, 'downloading.png');
    }
    await page.waitForTimeout(200);
  }
  console.log(`throttled: ${seen.map((n) => n.text).join(' | ')}`);
  for (const n of seen) assert.match(n.text, /^Downloading: \d+\.\d of 2\.\d MB$/);
  await page.close();
}

// After one visit the game starts with the network off; a new build served is taken on the next
// visit, and the old build's cache is gone.
async function offline(session) {
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  await waitForOfflineCopy(page);
  await page.context().setOffline(true);
  const asked = session.server.asked.length;
  await page.reload();
  await waitForPicture(page, picture('menu.bmp'), 'the title with the network off');
  assert.deepStrictEqual(session.server.asked.slice(asked), [], 'the server was asked with the network off');
  await page.context().setOffline(false);

  // A new build: another page, whose files have other names and another cache, as a build of
  // other sources has.
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-next-build-'));
  try {
    const oldCache = /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(webBuild, 'sw.js'), 'utf8'))[1];
    const newCache = oldCache + '-next';
    for (const name of fs.readdirSync(webBuild)) {
      if (!fs.statSync(path.join(webBuild, name)).isFile()) continue;
      let body = fs.readFileSync(path.join(webBuild, name));
      if (name === 'index.html' || name === 'sw.js') {
        body = body.toString().replaceAll(oldCache, newCache).replace(/\.gz\?([0-9a-f]+)/g, '.gz?$1-next')
          .replace('<title>', '<meta name="build" content="next"><title>');
      }
      fs.writeFileSync(path.join(next, name), body);
    }
    session.server.serveFolder(next);
    await page.reload();
    await page.waitForSelector('meta[name=build]', { state: 'attached', timeout: LONG_MS });
    await waitForPicture(page, picture('menu.bmp'), 'the title of the new build');
    await page.waitForFunction(async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, newCache, { timeout: LONG_MS, polling: 100 });
    console.log(`the new build's page came, and its cache (${newCache}) replaced ${oldCache}`);
  } finally {
    session.server.serveFolder(webBuild);
    fs.rmSync(next, { recursive: true, force: true });
  }
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// What a browser installs the page by, and what a link to it shows: the manifest (its name, its
// icons at 192 and 512 pixels, that load and have those sizes, its start in its scope), the tab's
// icon, the description and the Open Graph lines.
async function install(session) {
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const devtools = await page.context().newCDPSession(page);
  const got = await devtools.send('Page.getAppManifest');
  assert.deepStrictEqual(got.errors, [], 'the manifest has errors');
  const manifest = JSON.parse(got.data);
  assert.strictEqual(manifest.name, 'Marlo and Wren');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, `short name "${manifest.short_name}"`);
  assert.strictEqual(manifest.orientation, 'any');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), `display "${manifest.display}"`);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  const scope = new URL(manifest.scope, got.url).href;
  assert.ok(new URL(manifest.start_url, got.url).href.startsWith(scope), 'the start is outside the scope');
  const sizes = await page.evaluate(async ([icons, base]) => Promise.all(icons.map(async (icon) => {
    const image = await createImageBitmap(await (await fetch(new URL(icon.src, base))).blob());
    return { sizes: icon.sizes, loaded: `${image.width}x${image.height}` };
  })), [manifest.icons, got.url]);
  console.log(`manifest: "${manifest.name}" ("${manifest.short_name}"), icons ${JSON.stringify(sizes)}`);
  for (const want of ['192x192', '512x512']) {
    assert.ok(sizes.some((s) => s.sizes === want && s.loaded === want), `no ${want} icon that loads at that size`);
  }

  const head = await page.evaluate(async () => {
    const content = (selector) => (document.querySelector(selector) || {}).content;
    const loads = async (href) => (await fetch(href)).ok;
    const icon = document.querySelector('link[rel=icon]').href;
    return { icon: await loads(icon), description: content('meta[name=description]'),
             ogTitle: content('meta[property="og:title"]'), ogDescription: content('meta[property="og:description"]'),
             ogImage: await loads(content('meta[property="og:image"]')) };
  });
  console.log(`head: ${JSON.stringify(head)}`);
  assert.ok(head.icon, 'the tab\'s icon does not load');
  assert.ok(head.description && head.ogTitle && head.ogDescription, 'a description or an Open Graph line is missing');
  assert.ok(head.ogImage, 'the Open Graph image does not load');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// The page as the web's own tools judge it, from the plain server (it compresses nothing):
// Lighthouse, on a phone and on a desktop computer, at least 95 for accessibility, best practices
// and SEO; and axe-core, no violation on the title or once the game has ended. Lighthouse's
// performance is printed, not required: it times the page's work on this machine's processor,
// which a busy machine stretches (make bench-web takes it, docs/benchmarks.md has it).
async function audit(session) {
  const cli = path.join(path.dirname(require.resolve('lighthouse/package.json')), 'cli', 'index.js');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-lighthouse-'));
  const scores = [];
  try {
    for (const device of ['mobile', 'desktop']) {
      const report = path.join(folder, `${device}.json`);
      // Run beside this process, whose server serves the page meanwhile.
      const run = await new Promise((resolve) => {
        const child = execFile(process.execPath, [
          cli, session.url, '--quiet', '--output=json', `--output-path=${report}`,
          '--only-categories=performance,accessibility,best-practices,seo',
          '--chrome-flags=--headless=new --no-sandbox --mute-audio', ...(device === 'desktop' ? ['--preset=desktop'] : []),
        ], { env: { ...process.env, CHROME_PATH: CHROMIUM }, timeout: 10 * 60000 },
        (error, stdout, stderr) => resolve({ error, stderr }));
        child.stdin.end();
      });
      assert.ok(fs.existsSync(report), `Lighthouse (${device}) wrote no report: ${run.error} ${run.stderr}`);
      const result = JSON.parse(fs.readFileSync(report, 'utf8'));
      assert.ok(!result.runtimeError, `Lighthouse (${device}): ${JSON.stringify(result.runtimeError)}`);
      const line = Object.values(result.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
      const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
                       'cumulative-layout-shift', 'speed-index'].map((m) => `${m} ${result.audits[m].displayValue}`);
      console.log(`Lighthouse ${result.lighthouseVersion}, ${device}: ${line.join(', ')} (${metrics.join(', ')})`);
      for (const [id, c] of Object.entries(result.categories)) {
        if (id !== 'performance') scores.push({ device, title: c.title, score: c.score });
      }
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }

  const { page, errors } = await openPage(session);
  const axe = async (where) => {
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const result = await page.evaluate(() => window.axe.run());
    console.log(`axe-core ${result.testEngine.version}, ${where}: ${result.violations.length} violations ` +
                `(${result.passes.length} rules passed)`);
    for (const v of result.violations) console.log(`  ${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`);
    return result.violations.map((v) => v.id);
  };
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const onTitle = await axe('on the title');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
                             null, { timeout: LONG_MS });
  const afterQuit = await axe('after Quit');
  for (const s of scores) assert.ok(s.score >= 0.95, `Lighthouse (${s.device}) ${s.title}: ${Math.round(s.score * 100)}`);
  assert.deepStrictEqual(onTitle, [], 'axe-core on the title');
  assert.deepStrictEqual(afterQuit, [], 'axe-core after Quit');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// The page hidden (its tab left, its window minimized): on the title the song stops, the sound
// graph suspended, and goes on when the page is seen again; back from the back/forward cache it
// stays quiet until a key; in play the level pauses too, and its sound stays held until the
// player resumes.
async function hidden(session) {
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const step = async (what, fn, want) => {
    await page.waitForFunction(fn, want, { timeout: LONG_MS, polling: 20 }).catch((e) => {
      throw new Error(`${what}: ${e.message}`);
    });
  };
  const stateIs = (want) => Module.SDL2.audioContext.state === want;
  // A key no screen acts on lets the sound start; the title's song is heard.
  await page.keyboard.press('F12');
  await step('the sound starting on the title', stateIs, 'running');
  await step('the title\'s song', () => window.__mw.loudness() > 0.01);

  const hiddenAt = Date.now();
  await setHidden(page, true);
  await step('the sound suspended once the page is hidden', stateIs, 'suspended');
  console.log(`hidden on the title: the sound suspended after ${Date.now() - hiddenAt} ms`);
  // Nothing is played meanwhile: the sound's clock stands still.
  const clock = await page.evaluate(() => Module.SDL2.audioContext.currentTime);
  const shownFrames = await page.evaluate(() => window.__mw.frames.length);
  await page.waitForFunction((n) => window.__mw.frames.length >= n + 30, shownFrames, { timeout: LONG_MS });
  assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.currentTime), clock,
                     'the sound ran on while the page was hidden');
  await setHidden(page, false);
  await step('the sound going on once the page is seen again', stateIs, 'running');
  await step('the title\'s song going on', () => window.__mw.loudness() > 0.01);

  // Left for another page and back through the browser's back/forward cache: the page comes back
  // quiet, and says so, until a key.
  await page.evaluate(() => addEventListener('pageshow', (e) => { window.__restored = e.persisted; }));
  await page.goto('about:blank');
  await page.goBack({ waitUntil: 'commit' });
  await step('the page back from the back/forward cache', () => window.__restored === true);
  await step('the sound held once the page is back', stateIs, 'suspended');
  assert.match(await page.evaluate(() => document.getElementById('note').textContent), /^Paused: press a key/);
  await screenshot(page, 'back-from-the-cache.png');
  await page.keyboard.press('F12');
  await step('the sound going on after a key', stateIs, 'running');
  await step('the title\'s song going on after a key', () => window.__mw.loudness() > 0.01);

  // In play the level pauses when the page is hidden, and stays paused once it is seen again.
  await page.keyboard.press('Enter');
  await waitForPicture(page, picture('l1.bmp'), 'Level 1');
  await setHidden(page, true);
  await step('the sound suspended in play once the page is hidden', stateIs, 'suspended');
  await setHidden(page, false);
  await screenshot(page, 'paused-after-hidden.png');
  // A pause key now resumes the level (it would pause one that was still in play), and its sound.
  await page.keyboard.press('p');
  await step('the sound going on once P resumes the level paused by the hiding', stateIs, 'running');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

// The browser's own keys stay the browser's: the page prevents the default only of keys bound to
// the game's actions, which the game itself lists (--keys).
const BROWSER_KEYS = ['F5', 'Control+KeyR', 'Control+KeyL', 'Tab', 'Control+Equal', 'Control+Shift+Equal',
                      'Control+NumpadAdd', 'Control+Minus', 'Control+Digit0', 'Control+KeyF', 'Control+KeyP',
                      'F12', 'Alt+ArrowLeft', 'F6', 'Control+Digit1'];
// SDL's key names as the browser's key codes.
const CODES = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Space: 'Space',
                Return: 'Enter', 'Keypad Enter': 'NumpadEnter', '-': 'Minus', '=': 'Equal',
                'Keypad -': 'NumpadSubtract', 'Keypad +': 'NumpadAdd', 'Left Shift': 'ShiftLeft',
                'Right Shift': 'ShiftRight', 'Left Ctrl': 'ControlLeft', 'Right Ctrl': 'ControlRight',
                'Left Alt': 'AltLeft', 'Right Alt': 'AltRight' };
const code = (name) => CODES[name] || (/^[A-Z0-9]$/.test(name) ? (/\d/.test(name) ? 'Digit' : 'Key') + name : name);

async function keys(session) {
  // The bindings in force in the page, as the game prints them.
  const listing = await openPage(session);
  await passArguments(listing.page, ['--keys']);
  await listing.page.goto(session.url);
  await listing.page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
                                     null, { timeout: LONG_MS });
  const bound = [];
  for (const line of listing.lines) {
    const m = /^(\w+): +(.*?)(;|$)/.exec(line);
    if (m) bound.push(...[...m[2].matchAll(/"([^"]+)"/g)].map((k) => k[1]));
  }
  await listing.page.close();
  console.log(`bound in the page: ${bound.join(', ')}`);
  assert.ok(bound.includes('Up') && bound.includes('Return'), 'the game listed no keys');

  // No two of them held together make a shortcut no page can keep: Ctrl+W, T or N, and
  // Ctrl+Shift+W, T, N or Q.
  const has = (k) => bound.some((b) => b.toUpperCase() === k.toUpperCase());
  const ctrl = has('Left Ctrl') || has('Right Ctrl');
  const shift = has('Left Shift') || has('Right Shift');
  for (const letter of ['W', 'T', 'N', 'Q']) {
    const unsafe = ctrl && has(letter) && (letter !== 'Q' || shift);
    assert.ok(!unsafe, `Ctrl${letter === 'Q' ? '+Shift' : ''}+${letter} is made of the page's keys`);
  }

  const { page } = await openPage(session);
  // Whether each key's default was prevented, read once the event has gone through every listener.
  await page.addInitScript(() => {
    window.__keys = [];
    window.addEventListener('keydown', (e) => {
      setTimeout(() => window.__keys.push({ code: e.code, prevented: e.defaultPrevented }), 0);
    }, true);
  });
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  const press = async (keys) => {
    await page.evaluate(() => { window.__keys = []; document.getElementById('canvas').focus(); });
    await page.keyboard.press(keys);
    const last = keys.split('+').pop();
    const handle = await page.waitForFunction((c) => window.__keys.find((k) => k.code === c), last,
                                              { timeout: LONG_MS });
    return (await handle.jsonValue()).prevented;
  };
  for (const keys of BROWSER_KEYS) {
    const prevented = await press(keys);
    console.log(`${keys}: ${prevented ? 'prevented' : 'the browser\'s'}`);
    assert.strictEqual(prevented, false, `${keys} was kept from the browser`);
  }
  for (const name of bound) {
    const prevented = await press(code(name));
    console.log(`${name} (${code(name)}): ${prevented ? 'prevented' : 'the browser\'s'}`);
    assert.strictEqual(prevented, true, `${name}, bound to an action, went to the browser too`);
  }
}

async function faults(session) {
  const message = async (page) => {
    await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
                               null, { timeout: LONG_MS }).catch(async (e) => {
      const said = await page.evaluate(() => ['note', 'progress-text', 'message-text']
        .map((id) => document.getElementById(id).textContent).join(' | ')).catch(() => 'nothing');
      throw new Error(`no message came (the page said: ${said}): ${e.message}`);
    });
    return page.evaluate(() => ({ text: document.getElementById('message-text').textContent,
                                  button: document.getElementById('again').textContent,
                                  focused: document.activeElement.id }));
  };
  const altered = (offset) => async (route) => {
    const body = Buffer.from(await (await route.fetch()).body());
    body[offset(body.length)] ^= 0xff;
    await route.fulfill({ body, contentType: 'application/gzip' });
  };
  const cases = [
    { name: 'missing data', file: 'marlo-and-wren.data.gz', fault: (route) => route.fulfill({ status: 404 }),
      says: /data \(marlo-and-wren\.data\.gz\) is missing from the server \(404 / },
    { name: 'cut data', file: 'marlo-and-wren.data.gz', fault: async (route) => {
      const body = (await (await route.fetch()).body()).subarray(0, 1000000);
      await route.fulfill({ body, contentType: 'application/gzip' });
    }, says: /data \(marlo-and-wren\.data\.gz\) is damaged: 1000000 bytes where \d+ were expected/ },
    { name: 'altered data', file: 'marlo-and-wren.data.gz', fault: altered((n) => n >> 1),
      says: /data \(marlo-and-wren\.data\.gz\) is damaged$/ },
    { name: 'dropped connection', file: 'marlo-and-wren.data.gz', fault: (route) => route.abort('connectionreset'),
      says: /connection was lost while fetching the game's data \(marlo-and-wren\.data\.gz\)\. Check the connection/ },
    { name: 'missing program', file: 'marlo-and-wren.wasm.gz', fault: (route) => route.fulfill({ status: 404 }),
      says: /program file \(marlo-and-wren\.wasm\.gz\) is missing from the server/ },
    { name: 'damaged program', file: 'marlo-and-wren.wasm.gz', fault: altered((n) => n >> 1),
      says: /program file \(marlo-and-wren\.wasm\.gz\) is damaged$/ },
  ];
  for (const c of cases) {
    // Without the service worker, whose own requests the page's routes would not see.
    const { page } = await openPage(session, undefined, { serviceWorkers: 'block' });
    await page.route(`**/${c.file}*`, c.fault);
    await page.goto(session.url);
    const shown = await message(page);
    console.log(`${c.name}: ${shown.text}`);
    assert.match(shown.text, c.says, c.name);
    assert.match(shown.text, /^The game could not start: /, c.name);
    assert.strictEqual(shown.button, 'Try again', c.name);
    assert.strictEqual(shown.focused, 'again', `${c.name}: the focus is not on the button`);
    await screenshot(page, `${c.name.replace(' ', '-')}.png`);
    if (c.name === 'dropped connection') {
      // Once the connection is back, Try again starts the game.
      await page.unroute(`**/${c.file}*`);
      await Promise.all([page.waitForEvent('load'), page.click('#again')]);
      await waitForPicture(page, picture('menu.bmp'), 'the title after Try again');
    }
    await page.close();
  }

  // Opened from the disk, the page says it needs a web server and how to start one.
  {
    const { page } = await openPage(session);
    await page.goto('file://' + path.resolve(webBuild, 'index.html'));
    const shown = await message(page);
    console.log(`from a file: ${shown.text}`);
    assert.match(shown.text, /needs a web server.*python3 -m http\.server/, 'from a file');
    await screenshot(page, 'from-a-file.png');
    await page.close();
  }

  // Without JavaScript the page says it needs it, and nothing says it is loading.
  {
    const context = await session.browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(session.url);
    const text = await page.evaluate(() => document.body.innerText);
    assert.match(text, /needs JavaScript/, 'without JavaScript');
    assert.doesNotMatch(text, /Loading|Downloading/, 'without JavaScript');
    await screenshot(page, 'no-javascript.png');
    await context.close();
  }

  // In an iframe of another site (a server on another port), the full-screen button is there only
  // where the frame may have full screen.
  const portalFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-portal-'));
  const portal = await serve(portalFolder, 0);
  try {
    for (const allow of ['autoplay', 'fullscreen; autoplay; gamepad']) {
      fs.writeFileSync(path.join(portalFolder, 'index.html'), '<!doctype html><title>portal</title>' +
                       `<iframe src="${session.url}" allow="${allow}" width="800" height="600"></iframe>`);
      const { page } = await openPage(session);
      await page.goto(`http://127.0.0.1:${portal.address().port}/`);
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      await frame.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: LONG_MS });
      const hidden = await frame.evaluate(() => document.getElementById('fullscreen').hidden);
      console.log(`iframe allowing "${allow}": the full-screen button is ${hidden ? 'hidden' : 'shown'}`);
      assert.strictEqual(hidden, !allow.includes('fullscreen'), `iframe allowing "${allow}"`);
      await page.close();
    }
  } finally {
    portal.close();
    fs.rmSync(portalFolder, { recursive: true, force: true });
  }

  // A problem that stops the game once it runs is shown too.
  {
    const { page } = await openPage(session);
    await passArguments(page, ['--replay', '/no such demo']);
    await page.goto(session.url);
    const shown = await message(page);
    console.log(`stopped: ${shown.text}`);
    assert.match(shown.text, /^The game stopped: .*no such demo/);
    await page.close();
  }

  // Quit on the title: the game ends as on the desktop, and the page offers another game, with
  // the focus on its button.
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  await page.keyboard.press('ArrowDown');
  await page.evaluate(() => { window.__sound = Module.SDL2.audioContext; });
  await page.keyboard.press('Enter');
  const shown = await message(page);
  assert.match(shown.text, /Thanks for playing/);
  assert.strictEqual(shown.focused, 'again', 'after Quit the focus is not on Play again');
  // The sound ends with the game, and the page no longer asks for a key to start it.
  await page.waitForFunction(() => window.__sound.state === 'closed', null, { timeout: LONG_MS });
  assert.strictEqual(await page.evaluate(() => document.getElementById('note').textContent), '');
  await screenshot(page, 'ended.png');
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
  await waitForPicture(page, picture('menu.bmp'), 'the title again');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

(async () => {
  const cases = { play, gamepad, state, keeping, replay, faults, hidden, keys, download, offline, install, audit };
  if (!cases[kind] || !webBuild || !hostBuild || !demoDir) {
    console.error('usage: node browser_test.cjs play|gamepad|state|keeping|replay|faults|hidden|keys|download|offline|install|audit WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]');
    process.exit(2);
  }
  const session = await start(webBuild);
  try {
    await cases[kind](session);
  } finally {
    await session.close();
  }
  console.log(`${kind}: passed`);
})().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
