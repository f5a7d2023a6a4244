// The browser's start-up in headless Chromium: from the navigation to the first frame of the
// title on the canvas, over several fresh pages (nothing cached), unthrottled and on a slow
// mobile link (1.6 Mbit/s, 150 ms, DevTools' throttling) from a server that compresses nothing;
// and what a player downloads.
//   node web_startup.cjs WEB_BUILD HOST_BUILD [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { readBmp, share, start, openPage, frame } = require('../tests/web/page.cjs');

const [webBuild, hostBuild, runs = '7'] = process.argv.slice(2);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

(async () => {
  if (!webBuild || !hostBuild) {
    console.error('usage: node web_startup.cjs WEB_BUILD HOST_BUILD [RUNS]');
    process.exit(2);
  }
  let total = 0, totalGz = 0;
  // What the page fetches: itself, and the program, its wasm and its data packed with gzip, which a
  // host that gzips what it sends (the page, if anything) leaves as they are.
  for (const file of ['index.html', 'marlo-and-wren.js.gz', 'marlo-and-wren.wasm.gz', 'marlo-and-wren.data.gz']) {
    const bytes = fs.readFileSync(path.join(webBuild, file));
    const gz = file.endsWith('.gz') ? bytes.length : zlib.gzipSync(bytes, { level: 9 }).length;
    total += bytes.length;
    totalGz += gz;
    console.log(`${file.padEnd(24)} ${(bytes.length / 1e6).toFixed(2).padStart(6)} MB, from a gzip host ${(gz / 1e6).toFixed(2).padStart(5)} MB`);
  }
  console.log(`${'download'.padEnd(24)} ${(total / 1e6).toFixed(2).padStart(6)} MB, from a gzip host ${(totalGz / 1e6).toFixed(2).padStart(5)} MB`);

  const title = readBmp(path.join(hostBuild, 'images', 'menu.bmp'));
  const session = await start(webBuild);
  const firstTitle = async (throttled) => {
    const { page } = await openPage(session);
    if (throttled) {
      const devtools = await page.context().newCDPSession(page);
      await devtools.send('Network.emulateNetworkConditions', {
        offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
      });
    }
    await page.goto(session.url);
    await page.waitForFunction(() => window.__mw.firstShown > 0, null, { timeout: 300000 });
    const ms = await page.evaluate(() => window.__mw.firstShown);
    // The game starts on the title: the canvas shows it then, or the figure is not the title's.
    const f = await frame(page);
    if (!f || share(f, title) <= 0.6) throw new Error('the first frame shown was not the title');
    await page.close();
    return ms;
  };
  const say = (what, times) => console.log(`${what} over ${times.length} runs: median ${median(times).toFixed(0)} ms, ` +
                                           `min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`);
  try {
    const times = [];
    for (let run = 0; run < Number(runs); ++run) times.push(await firstTitle(false));
    say('navigation to the first title frame', times);
    const slow = [];
    for (let run = 0; run < 3; ++run) slow.push(await firstTitle(true));
    say('the same at 1.6 Mbit/s and 150 ms', slow);
  } finally {
    await session.close();
  }
})().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
