// The browser's game played by touch, in headless Chromium with a phone's or a tablet's screen
// emulated. The fingers go in through the DevTools protocol's touch events, as a touch screen's
// would, and the page's sound is held back until a gesture, as a phone's browser holds it:
//   node touch_test.cjs CASE WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]
// CASE is one of:
//   phone    390x844 portrait, device pixel ratio 3: one tap on Play starts Level 1 and the sound;
//            the pad steers the hero four ways; Pause holds it; a loss is left by a tap on the
//            lose picture, another by Leave; on Level 3 (reached by a replay of the walkthrough's
//            start) Stop under a second finger stops the hero while the first steers; turned to
//            landscape, the page lays itself out again and the game goes on
//   tablet   the same on a 1180x820 landscape tablet, with every action bound to other keys than
//            the defaults, so that only the bound keys can do it
//   layout   at 390x844, 1180x820, 360x640, 412x915 and 820x1180: no control over the picture,
//            each at least 48x48 CSS px, and no scroll or zoom after a swipe and a pinch
//   desktop  a desktop with a keyboard shows no controls until it is touched; a key hides them
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { W, H, readBmp, start, openPage, passArguments, frame, waitForPicture } = require('./page.cjs');

const [kind, webBuild, hostBuild, demoDir, shotDir] = process.argv.slice(2);
const picture = (name) => readBmp(path.join(hostBuild, 'images', name));
const LONG_MS = 120000;  // what a busy machine may take; a passing run takes a fraction of it
const PHONE = { viewport: { width: 390, height: 844 }, device: { deviceScaleFactor: 3, isMobile: true, hasTouch: true } };
const TABLET = { viewport: { width: 1180, height: 820 }, device: { deviceScaleFactor: 2, isMobile: true, hasTouch: true } };

async function screenshot(page, name) {
  if (!shotDir) return;
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, name) });
}

// Waits for a condition polled by check(), which returns a value when it holds; on giving up,
// says what it was waiting for and the last thing seen.
async function until(page, what, check, timeoutMs = LONG_MS) {
  const end = Date.now() + timeoutMs;
  let seen;
  for (;;) {
    const r = await check();
    if (r.done) return r.value;
    seen = r.seen;
    if (Date.now() > end) throw new Error(`${what}: never happened (last seen: ${JSON.stringify(seen)})`);
    await page.waitForTimeout(20);
  }
}

// Waits for a condition in the page; on giving up, says which.
async function waitFor(page, what, condition) {
  try {
    await page.waitForFunction(condition, null, { timeout: LONG_MS });
  } catch (e) {
    throw new Error(`${what}: ${e.message}`);
  }
}

const screen = (page) => page.evaluate(() => (window.Module && Module.calledRun ? Module.UTF8ToString(Module._mw_screen()) : ''));
async function waitForScreen(page, name) {
  await until(page, `the screen "${name}"`, async () => {
    const s = await screen(page);
    return { done: s === name, seen: s };
  });
}

// The fingers on the screen, each by its id. A new finger or a move is sent with every finger
// that is down; a finger lifted, on its own, as Chromium takes it.
function fingers(cdp) {
  const down = new Map();
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4 })),
  });
  const hand = {
    put: async (id, p) => {
      const fresh = !down.has(id);
      down.set(id, p);
      await send(fresh ? 'touchStart' : 'touchMove', [...down]);
    },
    lift: async (id) => {
      const p = down.get(id);
      down.delete(id);
      await send('touchEnd', [[id, p]]);
    },
    tap: async (p) => {
      await hand.put(99, p);
      await hand.lift(99);
    },
  };
  return hand;
}

async function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
             x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
}

// A point of the 640x480 frame, where the page shows it.
async function onPicture(page, gx, gy) {
  const c = await box(page, '#canvas');
  return { x: c.left + gx * c.width / W, y: c.top + gy * c.height / H };
}

// A point on the steering pad towards a heading, most of the way to its rim.
async function onPad(page, heading) {
  const p = await box(page, '#steer');
  const [dx, dy] = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] }[heading];
  return { x: p.x + dx * p.width * 0.35, y: p.y + dy * p.height * 0.35 };
}

// The hero, found by its pictures (Wren's and Marlo's, every frame either way), whose black is
// see-through: where one of them shows with at most a tenth of its pixels on the screen covered
// and its middle on the screen (it wraps at the edges). Looked for from each place that has the
// colour of its middle pixel, a sample of its pixels first.
function heroFinder() {
  const templates = [];
  for (const folder of ['WrenS', 'MarloS']) {
    const dir = path.join(hostBuild, 'images', folder);
    for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.bmp'))) {
      const b = readBmp(path.join(dir, file));
      const opaque = [];
      for (let y = 0; y < b.height; ++y) {
        for (let x = 0; x < b.width; ++x) if (b.pixels[y * b.width + x]) opaque.push({ x, y, c: b.pixels[y * b.width + x] });
      }
      const middle = opaque.reduce((m, p) =>
        Math.hypot(p.x - b.width / 2, p.y - b.height / 2) < Math.hypot(m.x - b.width / 2, m.y - b.height / 2) ? p : m);
      templates.push({ opaque, middle, sample: opaque.filter((_, k) => k % 16 === 0) });
    }
  }
  const wrongs = (f, pixels, x, y, most) => {
    let seen = 0, wrong = 0;
    for (const p of pixels) {
      const px = x + p.x, py = y + p.y;
      if (px < 0 || px >= W || py < 0 || py >= H) continue;
      ++seen;
      if (f[py * W + px] !== p.c && ++wrong * 10 > most) return Infinity;
    }
    return wrong * 10 <= seen ? wrong : Infinity;
  };
  return (f) => {
    for (const t of templates) {
      for (let at = 0; at < W * H; ++at) {
        if (f[at] !== t.middle.c) continue;
        const x = (at % W) - t.middle.x, y = Math.floor(at / W) - t.middle.y;
        if (wrongs(f, t.sample, x, y, t.sample.length) !== Infinity &&
            wrongs(f, t.opaque, x, y, t.opaque.length) !== Infinity) return { x, y };
      }
    }
    return null;
  };
}
const findHero = heroFinder();

// Where the hero is in the canvas's frame now, or null.
async function heroNow(page) {
  const f = await frame(page);
  return f && findHero(f);
}

async function hero(page) {
  return until(page, 'the hero in the picture', async () => {
    const at = await heroNow(page);
    return { done: !!at, value: at };
  });
}

// Waits until the hero has gone at least 12 pixels in the heading from where it is now (a hero
// that went the whole way round has come back from the other side).
async function waitForHeroGoing(page, heading, how) {
  const [ax, sign] = { up: ['y', -1], down: ['y', 1], left: ['x', -1], right: ['x', 1] }[heading];
  const from = await hero(page);
  let last = from;
  return until(page, `${how}: the hero going ${heading} from ${JSON.stringify(from)}`, async () => {
    last = (await heroNow(page)) || last;
    const along = (last[ax] - from[ax]) * sign;
    return { done: along >= 12 || along < -300, value: last, seen: last };
  });
}

// The hero stays where it is. A still game sends the canvas nothing, so stillness is looked
// for over the page's own time: ten frames' worth, then as long again.
const STILL_MS = 300;
async function holdsStill(page, how) {
  const at = await until(page, `${how}: the hero standing`, async () => {
    const a = await hero(page);
    await page.waitForTimeout(STILL_MS);
    const b = await hero(page);
    return { done: a.x === b.x && a.y === b.y, value: b, seen: [a, b] };
  });
  await page.waitForTimeout(STILL_MS);
  assert.deepStrictEqual(await hero(page), at, `${how}: the hero moved on`);
  return at;
}

// The soonest start of the walkthrough's demo that ends on Level 3, found by replaying starts of
// it with the host's game (its line names the final screen): a demo that hands the game over on
// Level 3's first frame.
function demoToLevel3() {
  const demo = fs.readFileSync(path.join(demoDir, 'walkthrough.demo'));
  let at = 6 + 2 + 1 + demo[8] + 2;  // the header: magic, format, version, speed, captions
  const ends = [];
  while (demo[at] === 'F'.charCodeAt(0)) {
    at += 1 + 2 + demo.readUInt16LE(at + 1) + 4;
    ends.push(at);
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-touch-'));
  const prefix = (n) => {
    const end = Buffer.alloc(5);
    end.write('E');
    end.writeUInt32LE(n, 1);
    return Buffer.concat([demo.subarray(0, ends[n - 1]), end]);
  };
  const levelAfter = (n) => {
    const file = path.join(folder, 'start.demo');
    fs.writeFileSync(file, prefix(n));
    const out = execFileSync(path.resolve(hostBuild, 'marlo-and-wren'), ['--replay', file, '--replay-fast'], {
      cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'],
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', XDG_CONFIG_HOME: folder,
             XDG_STATE_HOME: folder, ASAN_OPTIONS: 'detect_leaks=0' },
    });
    const level = /final screen: level (\d)/.exec(out);
    return level ? Number(level[1]) : 0;
  };
  try {
    // The levels only go up until the last one is won, long after Level 3; the game ends on the
    // title.
    let low = 1, high = ends.length;
    while (levelAfter(high) < 3) {
      high -= 50;
      assert.ok(high > 0, 'the walkthrough never reaches Level 3');
    }
    while (low < high) {
      const mid = (low + high) >> 1;
      if (levelAfter(mid) >= 3) high = mid;
      else low = mid + 1;
    }
    assert.strictEqual(levelAfter(low), 3);
    return [...prefix(low)];
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// No control over the picture, each one big enough for a thumb and on the screen; the picture
// whole on the screen at 4:3.
async function checkLayout(page, label) {
  const seen = await page.evaluate(() => {
    const r = (e) => {
      const b = e.getBoundingClientRect();
      return { name: e.id || e.textContent, left: b.left, top: b.top, right: b.right, bottom: b.bottom };
    };
    const controls = [...document.querySelectorAll('#steer, .touch-button, #fullscreen')];
    return { canvas: r(document.getElementById('canvas')), controls: controls.map(r), vw: innerWidth, vh: innerHeight,
             shown: document.body.classList.contains('touch') };
  });
  const { canvas: c, vw, vh } = seen;
  assert.ok(seen.shown, `${label}: no touch controls`);
  assert.ok(Math.abs((c.right - c.left) * 3 - (c.bottom - c.top) * 4) <= 4, `${label}: the picture is not 4:3`);
  assert.ok(c.left >= 0 && c.top >= 0 && c.right <= vw + 0.5 && c.bottom <= vh + 0.5, `${label}: the picture is not whole`);
  assert.strictEqual(seen.controls.length, 5, `${label}: controls missing`);
  for (const b of seen.controls) {
    const w = b.right - b.left, h = b.bottom - b.top;
    assert.ok(w >= 48 && h >= 48, `${label}: ${b.name} is ${w}x${h}, under 48x48`);
    assert.ok(b.left >= 0 && b.top >= 0 && b.right <= vw + 0.5 && b.bottom <= vh + 0.5, `${label}: ${b.name} is off the screen`);
    const apart = b.right <= c.left + 0.5 || b.left >= c.right - 0.5 || b.bottom <= c.top + 0.5 || b.top >= c.bottom - 0.5;
    assert.ok(apart, `${label}: ${b.name} ${JSON.stringify(b)} covers the picture ${JSON.stringify(c)}`);
  }
  return seen;
}

// Headless Chromium lets any page play at once, and counts every page as acted on. A phone's
// browser starts a page's sound only after the player's first activating input, as HTML lists
// them (a key, a mouse button, the end of a touch; not its start): the page here is held to that.
function holdSoundBack() {
  let activated = false;
  const activate = (e) => {
    if (e.isTrusted && (e.type !== 'pointerdown' || e.pointerType === 'mouse') &&
        (e.type !== 'pointerup' || e.pointerType !== 'mouse')) activated = true;
  };
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend']) {
    window.addEventListener(type, activate, true);
  }
  const Context = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = function (...options) {
    const context = new Context(...options);
    context.suspend();
    const resume = context.resume.bind(context);
    context.resume = () => (activated ? resume() : Promise.resolve());
    return context;
  };
}

async function play(session, device, name, files, args) {
  const { page, errors } = await openPage(session, device.viewport, device.device);
  await page.addInitScript(holdSoundBack);
  await passArguments(page, args, files);
  const hand = fingers(await page.context().newCDPSession(page));
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  await checkLayout(page, `${name} on the title`);
  await screenshot(page, `${name}-title.png`);

  // The browser holds the sound back until a gesture; the page asks for a tap, and the one tap on
  // Play both starts the game and the sound.
  await waitFor(page, 'the game\'s sound', () => Module.SDL2 && Module.SDL2.audioContext);
  assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended',
                     'the browser did not hold the sound back');
  await waitFor(page, 'the note asking for a tap',
                () => document.getElementById('note').textContent === 'Tap to start the sound');
  await hand.tap(await onPicture(page, 515, 80));
  const level1 = picture('l1.bmp');
  await waitForPicture(page, level1, 'Level 1 from a tap on Play');
  await waitFor(page, 'the sound running after the one tap', () => Module.SDL2.audioContext.state === 'running');
  await screenshot(page, `${name}-level1.png`);

  // One thumb on the pad, slid round it: right, up, left, down.
  assert.deepStrictEqual(await hero(page), { x: 288, y: 216 }, 'the hero does not start where Level 1 puts it');
  await hand.put(1, await onPad(page, 'right'));
  for (const heading of ['right', 'up', 'left', 'down']) {
    await hand.put(1, await onPad(page, heading));
    await waitForHeroGoing(page, heading, `the pad's ${heading}`);
  }
  await hand.lift(1);

  // Pause holds the hero, which keeps going down; a second tap lets it go on.
  await hand.tap(await box(page, '[data-action=pause]'));
  await holdsStill(page, 'Pause');
  await hand.tap(await box(page, '[data-action=pause]'));
  await waitForHeroGoing(page, 'down', 'after the pause');

  // Left, into the bear's reach, for a loss; a tap on the lose picture leaves it for the title.
  const lose = async () => {
    await hand.put(1, await onPad(page, 'left'));
    await hand.lift(1);
    await waitForPicture(page, picture('you_lose.bmp'), 'the lose picture');
  };
  await lose();
  await hand.tap(await onPicture(page, 320, 240));
  await waitForPicture(page, picture('menu.bmp'), 'the title after a tap on the lose picture');
  await hand.tap(await onPicture(page, 515, 80));
  await waitForPicture(page, level1, 'Level 1 again');
  await lose();
  await hand.tap(await box(page, '[data-action=leave]'));
  await waitForPicture(page, picture('menu.bmp'), 'the title after Leave on the lose picture');
  assert.strictEqual(await screen(page), 'title');

  // Turned, the page lays itself out for the other way, and the game is where it was.
  await page.setViewportSize({ width: device.viewport.height, height: device.viewport.width });
  await checkLayout(page, `${name} turned`);
  await screenshot(page, `${name}-turned-title.png`);
  await waitForPicture(page, picture('menu.bmp'), 'the title after the turn');
  await page.setViewportSize(device.viewport);
  await checkLayout(page, `${name} turned back`);

  assert.deepStrictEqual(errors, [], 'the page logged errors');
  await page.close();
}

// Level 3, where Stop works: the start of the walkthrough replayed to it, then the fingers. One
// steers right and stays; a second holds Stop, and the hero stands; the second lifted, the hero
// goes on.
async function stopOnLevel3(session, device, name, files, args) {
  const { page, errors, lines } = await openPage(session, device.viewport, device.device);
  await passArguments(page, args, files);
  const hand = fingers(await page.context().newCDPSession(page));
  await page.goto(session.url);
  // Played at its recorded pace, some twenty seconds.
  await until(page, 'the replay of the walkthrough\'s start to its end', async () => ({
    done: lines.some((l) => l.startsWith('replayed ')), seen: lines.slice(-1),
  }), 600000);
  console.log(`${name}: ${lines.find((l) => l.startsWith('replayed '))}`);
  assert.strictEqual(await screen(page), 'level 3');
  await waitForPicture(page, picture('city.bmp'), 'Level 3');
  assert.deepStrictEqual(await hero(page), { x: 288, y: 216 }, 'the hero does not start where Level 3 puts it');
  await hand.put(1, await onPad(page, 'right'));
  await waitForHeroGoing(page, 'right', 'the pad on Level 3');
  await hand.put(2, await box(page, '[data-action=stop]'));
  await holdsStill(page, 'Stop under a second finger');
  await screenshot(page, `${name}-level3-stop.png`);
  await hand.lift(2);
  await waitForHeroGoing(page, 'right', 'the pad, Stop lifted');
  await hand.lift(1);
  assert.deepStrictEqual(errors, [], 'the replayed page logged errors');
}

// At each size: the layout, and a swipe and a pinch on the page beside the picture leave it
// unscrolled and unzoomed, and choose nothing on the title.
async function layout(session) {
  for (const [width, height] of [[390, 844], [1180, 820], [360, 640], [412, 915], [820, 1180]]) {
    const label = `${width}x${height}`;
    const { page, errors } = await openPage(session, { width, height }, { deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const hand = fingers(await page.context().newCDPSession(page));
    await page.goto(session.url);
    await waitForPicture(page, picture('menu.bmp'), `the title at ${label}`);
    await checkLayout(page, label);
    await screenshot(page, `layout-${label}.png`);
    await hand.put(1, { x: 4, y: height - 4 });
    for (let i = 1; i <= 10; ++i) await hand.put(1, { x: 4 + i * (width - 8) / 10, y: height - 4 - i * (height - 8) / 10 });
    await hand.lift(1);
    const middle = { x: width / 2, y: height - 40 };
    await hand.put(1, { x: middle.x - 10, y: middle.y });
    await hand.put(2, { x: middle.x + 10, y: middle.y });
    for (let i = 1; i <= 10; ++i) {
      await hand.put(1, { x: middle.x - 10 - 12 * i, y: middle.y - 2 * i });
      await hand.put(2, { x: middle.x + 10 + 12 * i, y: middle.y + 2 * i });
    }
    await hand.lift(2);
    await hand.lift(1);
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
                                              left: visualViewport.offsetLeft, top: visualViewport.offsetTop }));
    assert.deepStrictEqual(view, { x: 0, y: 0, scale: 1, left: 0, top: 0 }, `${label}: the page moved under a swipe and a pinch`);
    await checkLayout(page, `${label} after a swipe and a pinch`);
    assert.strictEqual(await screen(page), 'title', `${label}: a swipe or a pinch chose on the title`);
    assert.deepStrictEqual(errors, [], `${label}: the page logged errors`);
    await page.close();
  }
}

// A desktop: no controls while the keyboard plays; a touch brings them, a key takes them away.
async function desktop(session) {
  const { page, errors } = await openPage(session, { width: 1280, height: 720 });
  const hand = fingers(await page.context().newCDPSession(page));
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('touch')).display !== 'none');
  await page.goto(session.url);
  await waitForPicture(page, picture('menu.bmp'), 'the title');
  assert.strictEqual(await shown(), false, 'touch controls on a desktop');
  await page.keyboard.press('ArrowDown');
  assert.strictEqual(await shown(), false, 'touch controls after a key');
  await hand.tap({ x: 4, y: 716 });
  await waitFor(page, 'the controls after a touch', () => document.body.classList.contains('touch'));
  assert.strictEqual(await shown(), true);
  await checkLayout(page, 'a desktop, touched');
  await screenshot(page, 'desktop-touched.png');
  await page.keyboard.press('ArrowUp');
  await waitFor(page, 'the controls gone after a key', () => !document.body.classList.contains('touch'));
  assert.strictEqual(await shown(), false, 'touch controls after a key once touched');
  assert.deepStrictEqual(errors, [], 'the page logged errors');
}

(async () => {
  // Both play Level 1 and Level 3 by touch; the tablet with every action bound to another key.
  const byTouch = async (s, device, name, settings) => {
    const files = {}, args = [];
    if (settings) {
      files['/settings.toml'] = [...Buffer.from(settings)];
      args.push('--settings', '/settings.toml');
    }
    await play(s, device, name, files, args);
    files['/start.demo'] = demoToLevel3();
    await stopOnLevel3(s, device, name, files, [...args, '--replay', '/start.demo']);
  };
  const cases = {
    layout,
    desktop,
    phone: (s) => byTouch(s, PHONE, 'phone'),
    tablet: (s) => byTouch(s, TABLET, 'tablet', '[keys]\nup = ["I"]\ndown = ["K"]\nleft = ["J"]\n' +
                           'right = ["L"]\nstop = ["Space"]\nleave = ["X"]\npause = ["O"]\nconfirm = ["Tab"]\n'),
  };
  if (!cases[kind] || !webBuild || !hostBuild || !demoDir) {
    console.error('usage: node touch_test.cjs phone|tablet|layout|desktop WEB_BUILD HOST_BUILD DEMO_DIR [SCREENSHOT_DIR]');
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
