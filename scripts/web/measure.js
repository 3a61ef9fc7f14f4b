// Figures of the web build in Debian's headless chromium (software WebGL):
//   node scripts/web/measure.js first-frame [RUNS]   page open to first frame, ms
//   node scripts/web/measure.js frames [SECONDS]      level 1 driven at 720x1280:
//       frame time, and the share of it spent in the game's wasm (CPU profile)
// Needs tests/web's packages (npm ci there) and a built build-web/.
'use strict';
const path = require('node:path');
const { startBrowser, phonePage, firstFrame, status, touch, waitFor } =
  require(path.resolve(__dirname, '../../tests/web/browser.js'));

const webBuild = process.env.TRUCKGAME_WEB_BUILD || path.resolve(__dirname, '../../build-web');
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function measureFirstFrame(runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const session = await startBrowser(webBuild);  // a new profile: nothing cached
    const page = await phonePage(session.browser, 360, 640, 2);
    await page.goto(session.url);
    times.push(await firstFrame(page));
    await session.close();
  }
  times.sort((a, b) => a - b);
  console.log(`page open to first frame: ${times.map(t => t.toFixed(0)).join(', ')} ms (median ${times[runs >> 1].toFixed(0)})`);
}

async function measureFrames(seconds) {
  const session = await startBrowser(webBuild);
  const page = await phonePage(session.browser, 360, 640, 2);
  await page.goto(session.url + '?args=--scene%201');
  await firstFrame(page);
  await waitFor(page, s => s.state === 'Prepare');
  await touch(page, 'touchStart', 180, 420);
  await waitFor(page, s => s.state === 'Playing');
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const f0 = (await status(page)).frames;
  await cdp.send('Profiler.start');
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const wall = Date.now() - t0;
  const frames = (await status(page)).frames - f0;
  const size = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  let wasmUs = 0, totalUs = 0;
  profile.samples.forEach((id, i) => {
    const us = profile.timeDeltas[i] || 0;
    const f = byId.get(id).callFrame;
    totalUs += us;
    if (f.url.startsWith('wasm://') || f.functionName.startsWith('wasm-function') || f.functionName.startsWith('$')) wasmUs += us;
  });
  const frameMs = wall / frames;
  const wasmMs = wasmUs / 1000 / frames;
  console.log(`canvas ${size[0]}x${size[1]}: ${frames} frames in ${(wall / 1000).toFixed(1)} s, ` +
              `${frameMs.toFixed(1)} ms a frame, ${wasmMs.toFixed(2)} ms of it in the game's wasm ` +
              `(${(100 * wasmMs / frameMs).toFixed(1)}%; profiled ${(totalUs / 1000).toFixed(0)} ms of the page's main thread)`);
  await touch(page, 'touchEnd');
  await session.close();
}

const [what, arg] = process.argv.slice(2);
(what === 'first-frame' ? measureFirstFrame(Number(arg || 3)) : what === 'frames' ? measureFrames(Number(arg || 10))
                        : Promise.reject(new Error('usage: measure.js first-frame [RUNS] | frames [SECONDS]')))
  .catch(e => { console.error(e.message); process.exit(1); });
