// The browser's game in headless Chromium, from a server on 127.0.0.1:
//   node browser_test.cjs CASE WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]
// CASE is one of:
//   play    the title, then Level 1 from Enter; an arrow key moves the hero; 30 to 34 frames a
//           second over 5 s; the sound runs after the first key and is not silent, and a pause
//           holds the song; the frame fits the page with its aspect kept; F11 and the button
//           switch full screen; no console error
//   gamepad a standard gamepad's A starts Level 1 from the title and its D-pad moves the hero
//   state   a file in the game's state folder is there again after a reload
//   replay  the walkthrough demo, replayed fast in the page, ends with the Linux build's line
//   faults  a missing, cut or altered .data, or a missing .wasm, gives the page's message, and so
//           does a problem that stops the game; Quit on the title ends the game and the page
//           offers to play again
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { W, readBmp, share, start, openPage, passArguments, frame, waitForPicture } = require('./page.cjs');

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
  await screenshot(page, 'title-1280x720.png');

  // The frame as large as the page allows, 4:3, centred, its pixels not smoothed.
  const fits = async () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: r.width, h: r.height, left: r.left, top: r.top, vw: innerWidth, vh: innerHeight,
             rendering: getComputedStyle(c).imageRendering };
  });
  for (const viewport of [{ width: 1280, height: 720 }, { width: 600, height: 800 }]) {
    await page.setViewportSize(viewport);
    const r = await fits();
    assert.ok(Math.abs(r.w * 3 - r.h * 4) <= 4, `the frame is ${r.w}x${r.h}, not 4:3`);
    assert.ok(Math.abs(r.w - r.vw) < 1 || Math.abs(r.h - r.vh) < 1, `the frame does not fill ${r.vw}x${r.vh}`);
    assert.ok(Math.abs(r.left * 2 + r.w - r.vw) <= 2 && Math.abs(r.top * 2 + r.h - r.vh) <= 2, 'not centred');
    assert.strictEqual(r.rendering, 'pixelated');
  }
  await screenshot(page, 'title-600x800.png');
  await page.setViewportSize({ width: 1280, height: 720 });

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

  // A player's browser holds the sound back until the first key or click, and the page says so
  // meanwhile. Headless Chromium lets any page play at once, so the test holds it back itself.
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: LONG_MS });
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  const note = () => page.evaluate(() => document.getElementById('note').textContent);
  await page.waitForFunction(() => /key or click/.test(document.getElementById('note').textContent),
                             null, { timeout: LONG_MS });

  const level1 = picture('l1.bmp');
  await page.keyboard.press('Enter');
  const f = await waitForPicture(page, level1, 'Level 1');
  await screenshot(page, 'level1-1280x720.png');
  await page.setViewportSize({ width: 600, height: 800 });
  await screenshot(page, 'level1-600x800.png');
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: LONG_MS });
  assert.strictEqual(await note(), '', 'the page still asks for a key once the sound runs');
  // "Here we go!" plays at Level 1's start over the song. A pause holds the song: all falls
  // silent once the call has ended; after the pause the song (Timidity's) goes on.
  const loud = () => page.waitForFunction(() => window.__mw.loudness() > 0.01, null,
                                          { timeout: LONG_MS, polling: 20 });
  await loud();
  await page.keyboard.press('p');
  await page.waitForFunction(() => window.__mw.loudness() === 0, null, { timeout: LONG_MS, polling: 20 });
  await page.keyboard.press('p');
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

// What the game writes in its state folder is kept in the browser's storage, for the next visit.
async function state(session) {
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  await page.evaluate(() => Module.FS.writeFile('/state/kept.txt', 'remembered'));
  // Written back within a second or so: the test looks in the storage until it is there.
  const stored = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/state');
    open.onsuccess = () => {
      const done = (found) => {
        open.result.close();
        resolve(found);
      };
      try {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/state/kept.txt');
        get.onsuccess = () => done(get.result !== undefined);
        get.onerror = () => done(false);
      } catch (e) {
        done(false);  // not made yet
      }
    };
    open.onerror = () => resolve(false);
  }));
  const until = Date.now() + LONG_MS;
  while (!(await stored())) {
    assert.ok(Date.now() < until, 'the state folder was never written to the browser\'s storage');
    await page.waitForTimeout(100);
  }
  await page.reload();
  await waitForPicture(page, picture('menu.bmp'), 'the title after a reload');
  const kept = await page.evaluate(() => Module.FS.readFile('/state/kept.txt', { encoding: 'utf8' }));
  assert.strictEqual(kept, 'remembered');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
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

async function faults(session) {
  const message = async (page) => {
    await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
                               null, { timeout: LONG_MS });
    return page.evaluate(() => document.getElementById('message-text').textContent);
  };
  const cases = [
    { name: 'missing data', file: 'marlo-and-wren.data', fault: (route) => route.fulfill({ status: 404 }),
      says: /data \(marlo-and-wren\.data\) is missing .*404/ },
    { name: 'cut data', file: 'marlo-and-wren.data', fault: async (route) => {
      const body = (await (await route.fetch()).body()).subarray(0, 1000000);
      await route.fulfill({ body, contentType: 'application/octet-stream' });
    }, says: /data \(marlo-and-wren\.data\) is damaged: 1000000 bytes where \d+ were expected/ },
    { name: 'altered data', file: 'marlo-and-wren.data', fault: async (route) => {
      const body = Buffer.from(await (await route.fetch()).body());
      body[body.length >> 1] ^= 0xff;
      await route.fulfill({ body, contentType: 'application/octet-stream' });
    }, says: /data \(marlo-and-wren\.data\) is damaged$/ },
    { name: 'missing program', file: 'marlo-and-wren.wasm', fault: (route) => route.fulfill({ status: 404 }),
      says: /program \(marlo-and-wren\.wasm\) could not be loaded/ },
  ];
  for (const c of cases) {
    const { page } = await openPage(session);
    await page.route(`**/${c.file}`, c.fault);
    await page.goto(session.url);
    const text = await message(page);
    console.log(`${c.name}: ${text}`);
    assert.match(text, c.says, c.name);
    assert.match(text, /^The game could not start: /);
    await screenshot(page, `${c.name.replace(' ', '-')}.png`);
    await page.close();
  }

  // A problem that stops the game once it runs is shown too.
  {
    const { page } = await openPage(session);
    await passArguments(page, ['--replay', '/no such demo']);
    await page.goto(session.url);
    const text = await message(page);
    console.log(`stopped: ${text}`);
    assert.match(text, /^The game stopped: .*no such demo/);
    await page.close();
  }

  // Quit on the title: the game ends as on the desktop, and the page offers another game.
  const { page, errors } = await openPage(session);
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  await page.keyboard.press('ArrowDown');
  await page.evaluate(() => { window.__sound = Module.SDL2.audioContext; });
  await page.keyboard.press('Enter');
  assert.match(await message(page), /Thanks for playing/);
  // The sound ends with the game, and the page no longer asks for a key to start it.
  await page.waitForFunction(() => window.__sound.state === 'closed', null, { timeout: LONG_MS });
  assert.strictEqual(await page.evaluate(() => document.getElementById('note').textContent), '');
  await screenshot(page, 'ended.png');
  await page.click('#again');
  await waitForPicture(page, picture('menu.bmp'), 'the title again');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

(async () => {
  const cases = { play, gamepad, state, replay, faults };
  if (!cases[kind] || !webBuild || !hostBuild || !demoDir) {
    console.error('usage: node browser_test.cjs play|gamepad|state|replay|faults WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]');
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
