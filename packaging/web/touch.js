// The page's touch controls: a steering pad and the Stop, Leave and Pause buttons, drawn by the
// page beside the picture, and taps on the picture itself (Play or Quit on the title; the win and
// lose pictures left). They press the keys the player's settings bind to each action, through the
// game (mw_press_action), so the game reads them as it reads the keyboard. Shown where the
// pointer is a finger, or once the page is touched; a key pressed hides them again.
'use strict';
(() => {
  const W = 640, H = 480;
  // Where the title draws its two items, in the frame's pixels: each row holds the word and the
  // two heroes' places that light up when it is chosen.
  const TITLE_ITEMS = [
    { top: 10, bottom: 150, keys: ['up', 'confirm'] },     // Play: Up and Enter in one frame
    { top: 275, bottom: 410, keys: ['down', 'confirm'] },  // Quit
  ];
  // A touch that travels farther than this, in CSS pixels, is a swipe, not a tap.
  const TAP_TRAVEL = 24;
  // The share of the pad's half-width around its centre where no heading is taken.
  const DEAD_ZONE = 0.25;

  const canvas = document.getElementById('canvas');

  // The game, once it runs.
  const game = () => (window.Module && window.Module.calledRun ? window.Module : null);

  // The game's actions by their names in the settings ("up", "stop", "confirm"), asked once.
  let actions = null;
  function press(action, down) {
    const g = game();
    if (!g) return;
    if (!actions) {
      actions = new Map();
      for (let i = 0, name; (name = g._mw_action_name(i)); ++i) actions.set(g.UTF8ToString(name), i);
    }
    if (actions.has(action)) g._mw_press_action(actions.get(action), down ? 1 : 0);
  }

  function screen() {
    return game() ? game().UTF8ToString(game()._mw_screen()) : '';
  }

  function element(tag, props, parent) {
    const e = Object.assign(document.createElement(tag), props);
    parent.appendChild(e);
    return e;
  }

  const controls = element('div', { id: 'touch' }, document.body);
  const pad = element('div', { id: 'steer', role: 'group', ariaLabel: 'Steer' }, controls);
  const arrows = {};
  for (const heading of ['up', 'left', 'right', 'down']) {
    arrows[heading] = element('span', { className: `arrow ${heading}` }, pad);
  }
  const buttons = element('div', { id: 'touch-buttons' }, controls);
  for (const [action, label] of [['stop', 'Stop'], ['leave', 'Leave'], ['pause', 'Pause']]) {
    const b = element('button', { type: 'button', textContent: label, className: 'touch-button' }, buttons);
    b.dataset.action = action;
  }
  element('p', {
    id: 'touch-help',
    textContent: 'Tap Play or Quit on the picture. The pad steers; tap a win or lose picture to go on.',
  }, controls);

  // The page's note says "tap" for "press a key or click" while they show.
  function show(shown) {
    if (document.body.classList.contains('touch') === shown) return;
    document.body.classList.toggle('touch', shown);
    window.dispatchEvent(new Event('mw-touch'));
  }
  const coarse = matchMedia('(pointer: coarse)');
  show(coarse.matches);
  coarse.addEventListener('change', () => show(coarse.matches));
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch') show(true);
  }, true);
  window.addEventListener('keydown', (e) => {
    if (e.isTrusted) show(false);
  }, true);

  // The pad: the direction from its centre past the dead zone picks the heading, held while the
  // finger stays, so sliding the thumb turns the hero.
  let steering = null;  // { id, heading }
  function steer(heading) {
    if (steering.heading === heading) return;
    if (steering.heading) {
      press(steering.heading, false);
      arrows[steering.heading].classList.remove('pressed');
    }
    steering.heading = heading;
    if (heading) {
      press(heading, true);
      arrows[heading].classList.add('pressed');
    }
  }
  function headingAt(e) {
    const r = pad.getBoundingClientRect();
    const dx = (e.clientX - r.left) / r.width * 2 - 1, dy = (e.clientY - r.top) / r.height * 2 - 1;
    if (Math.hypot(dx, dy) < DEAD_ZONE) return null;
    if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? 'right' : 'left';
    return dy > 0 ? 'down' : 'up';
  }
  pad.addEventListener('pointerdown', (e) => {
    if (steering) return;
    steering = { id: e.pointerId, heading: null };
    pad.setPointerCapture(e.pointerId);
    steer(headingAt(e));
  });
  pad.addEventListener('pointermove', (e) => {
    if (steering && e.pointerId === steering.id) steer(headingAt(e));
  });
  const stopSteering = (e) => {
    if (!steering || e.pointerId !== steering.id) return;
    steer(null);
    steering = null;
  };
  pad.addEventListener('pointerup', stopSteering);
  pad.addEventListener('pointercancel', stopSteering);

  // Each button holds its action's key while a finger is on it; fingers on other controls are
  // their own.
  for (const b of buttons.querySelectorAll('button')) {
    let finger = null;
    b.addEventListener('pointerdown', (e) => {
      if (finger !== null) return;
      finger = e.pointerId;
      b.setPointerCapture(e.pointerId);
      b.classList.add('pressed');
      press(b.dataset.action, true);
    });
    const release = (e) => {
      if (e.pointerId !== finger) return;
      finger = null;
      b.classList.remove('pressed');
      press(b.dataset.action, false);
    };
    b.addEventListener('pointerup', release);
    b.addEventListener('pointercancel', release);
  }

  // A tap on the picture does what a key does there: on the title Play or Quit, where it is
  // drawn; on a win or lose picture, it leaves. A press and its release in one go count for the
  // game's next frame.
  const taps = new Map();
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'mouse') taps.set(e.pointerId, { x: e.clientX, y: e.clientY });
  });
  canvas.addEventListener('pointercancel', (e) => taps.delete(e.pointerId));
  canvas.addEventListener('pointerup', (e) => {
    const start = taps.get(e.pointerId);
    taps.delete(e.pointerId);
    if (!start || Math.hypot(e.clientX - start.x, e.clientY - start.y) > TAP_TRAVEL) return;
    let keys = [];
    const shown = screen();
    if (shown === 'title') {
      const r = canvas.getBoundingClientRect();
      const x = (e.clientX - r.left) / r.width * W, y = (e.clientY - r.top) / r.height * H;
      const item = TITLE_ITEMS.find((i) => x >= 0 && x < W && y >= i.top && y < i.bottom);
      if (item) keys = item.keys;
    } else if (/, (won|lost)$/.test(shown)) {
      keys = ['confirm'];
    }
    for (const k of keys) press(k, true);
    for (const k of keys) press(k, false);
  });

  // While playing by touch the page stays put: no scroll, zoom, selection or long-press menu.
  document.addEventListener('contextmenu', (e) => {
    if (document.body.classList.contains('touch')) e.preventDefault();
  });
})();
