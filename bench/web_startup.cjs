// The browser's start-up in headless Chromium: from the navigation to the first frame of the
// title on the canvas, over several fresh pages (nothing cached), and what a player downloads.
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
  for (const file of ['index.html', 'marlo-and-wren.js', 'marlo-and-wren.wasm', 'marlo-and-wren.data']) {
    const bytes = fs.readFileSync(path.join(webBuild, file));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    total += bytes.length;
    totalGz += gz;
    console.log(`${file.padEnd(22)} ${(bytes.length / 1e6).toFixed(2).padStart(6)} MB, gzipped ${(gz / 1e6).toFixed(2).padStart(5)} MB`);
  }
  console.log(`${'download'.padEnd(22)} ${(total / 1e6).toFixed(2).padStart(6)} MB, gzipped ${(totalGz / 1e6).toFixed(2).padStart(5)} MB`);

  const title = readBmp(path.join(hostBuild, 'images', 'menu.bmp'));
  const session = await start(webBuild);
  const times = [];
  try {
    for (let run = 0; run < Number(runs); ++run) {
      const { page } = await openPage(session);
      await page.goto(session.url);
      await page.waitForFunction(() => window.__mw.firstShown > 0, null, { timeout: 120000 });
      const ms = await page.evaluate(() => window.__mw.firstShown);
      // The game starts on the title: the canvas shows it then, or the figure is not the title's.
      const f = await frame(page);
      if (!f || share(f, title) <= 0.6) throw new Error('the first frame shown was not the title');
      times.push(ms);
      await page.close();
    }
  } finally {
    await session.close();
  }
  console.log(`navigation to the first title frame over ${times.length} runs: median ${median(times).toFixed(0)} ms, ` +
              `min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`);
})().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
