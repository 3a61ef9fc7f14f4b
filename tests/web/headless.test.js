// The wasm build, run headless under node, plays level 1 with the autopilot
// exactly as the native build does: the same report (wall-clock fields
// aside) and the same progress file.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const nativeGame = process.env.TRUCKGAME_NATIVE || path.join(root, 'build/truckgame');
const webBuild = process.env.TRUCKGAME_WEB_BUILD || path.join(root, 'build-web');

function play(command, args, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const report = path.join(folder, 'report.json');
  execFileSync(command, [...args, '--headless', '--autopilot', '--levels', '1', '--data-dir', folder, '--report', report],
               { stdio: ['ignore', 'ignore', 'pipe'] });
  const r = JSON.parse(fs.readFileSync(report, 'utf8'));
  delete r.wallSeconds;
  delete r.timing;
  return { report: r, progress: fs.readFileSync(path.join(folder, 'progress.json'), 'utf8') };
}

test('the wasm build plays level 1 to the native report and progress', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'truckgame-web-'));
  try {
    const native = play(nativeGame, [], path.join(dir, 'native'));
    const wasm = play(process.execPath, ['--no-experimental-fetch', path.join(webBuild, 'truckgame-node.js'),
                                         '--assets', path.join(webBuild, 'assets')], path.join(dir, 'wasm'));
    assert.strictEqual(native.report.results.length, 1, 'the native run finished no level');
    assert.strictEqual(native.report.results[0].result, 'Finish');
    assert.deepStrictEqual(wasm.report, native.report);
    assert.strictEqual(wasm.progress, native.progress);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
