// Plays movies in an independent player (the npm package @ruffle-rs/ruffle, in headless Chromium
// driven by playwright-core) and compares the player's picture with librsvg's picture of an SVG.
// Shares nothing with the encoder or with tests/support/swf: where they disagree, the player is right.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const kPlayerPackage = '@ruffle-rs/ruffle';

// Where scripts/install-deps puts the player and playwright-core: never inside the repo.
export function playerFolder() {
  if (process.env.LUMAPAGE_PLAYER_DIR) return process.env.LUMAPAGE_PLAYER_DIR;
  const cache = process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache');
  return path.join(cache, 'lumapage', 'player');
}

function packageFolder(folder, name) {
  return path.join(folder, 'node_modules', ...name.split('/'));
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

// Chromium from LUMAPAGE_CHROMIUM, else from PATH.
export function chromiumPath() {
  return process.env.LUMAPAGE_CHROMIUM || findOnPath(['chromium', 'chromium-browser', 'google-chrome']);
}

// What is missing for playing movies, as one line each; empty when all is there.
export function missingParts(folder = playerFolder()) {
  const missing = [];
  if (!fs.existsSync(path.join(packageFolder(folder, kPlayerPackage), 'ruffle.js')))
    missing.push(`the player (${kPlayerPackage}) is not installed in ${folder}: run scripts/install-deps`);
  if (!fs.existsSync(packageFolder(folder, 'playwright-core')))
    missing.push(`playwright-core is not installed in ${folder}: run scripts/install-deps`);
  if (!chromiumPath()) missing.push('no chromium on PATH (or in LUMAPAGE_CHROMIUM): run scripts/install-deps');
  if (!findOnPath(['rsvg-convert'])) missing.push('no rsvg-convert on PATH: run scripts/install-deps');
  return missing;
}

// The package root under which the player keeps its own classes, read from its installed files:
// the word that most often stands before ".display.<Class>" in them.
export function playerClassRoot(folder = playerFolder()) {
  const dir = packageFolder(folder, kPlayerPackage);
  const counts = new Map();
  for (const name of fs.readdirSync(dir)) {
    if (!/\.(wasm|js)$/.test(name)) continue;
    const text = fs.readFileSync(path.join(dir, name)).toString('latin1');
    for (const match of text.matchAll(/([a-z]+)\.(?:display|events|utils)\.[A-Z][A-Za-z]+/g))
      counts.set(match[1], (counts.get(match[1]) || 0) + 1);
  }
  const best = [...counts.entries()].sort((x, y) => y[1] - x[1])[0];
  if (!best) throw new Error(`no class root found in the player's files in ${dir}`);
  return best[0];
}

function movieBody(movie) {
  const signature = movie.subarray(0, 3).toString('latin1');
  if (signature === 'CWS') return zlib.inflateSync(movie.subarray(8));
  if (signature === 'FWS') return Buffer.from(movie.subarray(8));
  throw new Error('not a movie: it starts with neither CWS nor FWS');
}

// The package root of the player classes that a movie's bytecode names.
export function movieClassRoot(movie) {
  const match = movieBody(movie).toString('latin1').match(/([a-z]+)\.display\b/);
  if (!match) throw new Error('the movie names no player class');
  return match[1];
}

// A copy of a movie whose class names live under `to` instead of `from` (of one length, so that
// every length in the movie stays right). The copy is uncompressed.
export function rebindMovie(movie, from, to) {
  if (from.length !== to.length)
    throw new Error(`cannot rebind "${from}" to "${to}": the roots differ in length`);
  const body = movieBody(movie);
  const needle = Buffer.from(`${from}.`, 'latin1'), replacement = Buffer.from(`${to}.`, 'latin1');
  let found = 0;
  for (let at = body.indexOf(needle); at >= 0; at = body.indexOf(needle, at + needle.length), ++found)
    replacement.copy(body, at);
  if (!found) throw new Error(`the movie names no class under "${from}"`);
  const header = Buffer.from(movie.subarray(0, 8));
  header.write('FWS', 0, 'latin1');
  header.writeUInt32LE(body.length + 8, 4);
  return Buffer.concat([header, body]);
}

// librsvg's picture of an SVG file, `width` by `height` pixels on white, as PNG bytes.
export function renderSVG(svgFile, width, height) {
  return execFileSync('rsvg-convert', ['-w', String(width), '-h', String(height), '-b', 'white', svgFile], {
    maxBuffer: 64 << 20,
  });
}

// At most this many pixels of a picture may differ clearly.
export const kMostDiffering = 0.005;

// Runs `judge` (row -> {fraction, log}, or a throw that says what failed) on every row, printing one
// line for each and a summary; answers the number of rows that failed.
export async function judgeRows(rows, judge, out) {
  let failed = 0;
  for (const row of rows) {
    let line;
    try {
      const { fraction, log } = await judge(row);
      const percent = `${(fraction * 100).toFixed(2)}% of pixels differ`;
      if (log.length) line = `FAIL ${row.name}: the player reported: ${log.join(' | ')}`;
      else if (fraction > kMostDiffering) line = `FAIL ${row.name}: ${percent} (at most ${kMostDiffering * 100}%)`;
      else line = `ok   ${row.name}: ${percent}`;
    } catch (error) {
      line = `FAIL ${row.name}: ${error.message}`;
    }
    if (!line.startsWith('ok')) ++failed;
    console.log(line);
  }
  console.log(`pictures in ${out}`);
  console.log(`${rows.length - failed} passed, ${failed} failed`);
  return failed;
}

// Frames per second of a movie, read from its header (8.8 fixed point after the stage rectangle).
export function frameRate(movie) {
  const body = movieBody(movie);
  const at = Math.ceil((5 + 4 * (body[0] >> 3)) / 8);
  return Math.max(body[at + 1] + body[at] / 256, 1 / 256);
}

// Stage width and height of a movie, in pixels, read from its header.
export function stageSize(movie) {
  const body = movieBody(movie);
  const bits = body[0] >> 3;
  const read = (index) => {
    let value = 0;
    for (let i = 0; i < bits; ++i) {
      const bit = 5 + index * bits + i;
      value = value * 2 + ((body[bit >> 3] >> (7 - (bit & 7))) & 1);
    }
    return value >= 2 ** (bits - 1) ? value - 2 ** bits : value;
  };
  return { width: Math.round((read(1) - read(0)) / 20), height: Math.round((read(3) - read(2)) / 20) };
}

const kPage = `<!doctype html><html><head><style>
html, body { margin: 0; background: #808080; }
#stage { position: absolute; left: 0; top: 0; overflow: hidden; }
#stage > * { width: 100%; height: 100%; display: block; }
</style></head><body><div id="stage"></div>
<script>window.RufflePlayer = { config: { polyfills: false } };</script>
<script src="/player/ruffle.js"></script>
<script src="/compare.js"></script></body></html>`;

// Runs in the page: both pictures blurred by one pixel (which forgives anti-aliasing), then the
// fraction of pixels whose colour differs clearly, and a picture of where they do.
const kCompare = `
async function pixels(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.fillStyle = 'white';
  context.fillRect(0, 0, image.width, image.height);
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, image.width, image.height);
}
function blurred({ data, width, height }) {
  const out = new Float32Array(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      let n = 0;
      const sum = [0, 0, 0];
      for (let dy = -1; dy <= 1; ++dy)
        for (let dx = -1; dx <= 1; ++dx) {
          const u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= width || v >= height) continue;
          const at = (v * width + u) * 4;
          for (let c = 0; c < 3; ++c) sum[c] += data[at + c];
          ++n;
        }
      for (let c = 0; c < 3; ++c) out[(y * width + x) * 3 + c] = sum[c] / n;
    }
  return out;
}
window.comparePictures = async (shotURL, referenceURL, threshold) => {
  const shot = await pixels(shotURL), reference = await pixels(referenceURL);
  if (shot.width !== reference.width || shot.height !== reference.height)
    return { error: 'the pictures differ in size: ' + shot.width + 'x' + shot.height + ' and ' +
             reference.width + 'x' + reference.height };
  const a = blurred(shot), b = blurred(reference);
  const { width, height } = shot;
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  const marks = context.createImageData(width, height);
  let differing = 0;
  for (let i = 0; i < width * height; ++i) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(a[i * 3 + c] - b[i * 3 + c]));
    const clear = worst > threshold;
    if (clear) ++differing;
    const grey = 255 - (reference.data[i * 4] + reference.data[i * 4 + 1] + reference.data[i * 4 + 2]) / 12;
    marks.data.set(clear ? [255, 0, 0, 255] : [grey, grey, grey, 255], i * 4);
  }
  context.putImageData(marks, 0, 0);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return { fraction: differing / (width * height), marks: btoa(binary) };
};
// Whether a picture is the colour #rrggbb all over: the stage before the player has drawn anything.
window.isAllOf = async (url, colour) => {
  const { data } = await pixels(url);
  const rgb = [1, 3, 5].map((at) => parseInt(colour.slice(at, at + 2), 16));
  for (let i = 0; i < data.length; i += 4)
    for (let c = 0; c < 3; ++c)
      if (data[i + c] !== rgb[c]) return false;
  return true;
};
window.clearStage = () => document.getElementById('stage').replaceChildren();
window.playMovie = async (url, width, height, background) => {
  const stage = document.getElementById('stage');
  stage.style.width = width + 'px';
  stage.style.height = height + 'px';
  const player = window.RufflePlayer.newest().createPlayer();
  stage.appendChild(player);
  await player.ruffle().load({
    url, autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false, letterbox: 'off',
    contextMenu: 'off', warnOnUnsupportedContent: false, allowScriptAccess: false,
    openUrlMode: 'deny', allowNetworking: 'none', logLevel: 'warn', scale: 'showAll', quality: 'high',
    backgroundColor: background,
  });
};
`;

function serve(files) {
  const server = http.createServer((request, response) => {
    const found = files(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                    '.swf': 'application/x-shockwave-flash' };
    response.writeHead(200, { 'content-type': types[path.extname(found.name)] || 'application/octet-stream' });
    response.end(found.bytes);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Opens one browser with one page for any number of movies. `out`, when given, is the folder
// where every picture goes: NAME.player.png, NAME.svg.png and NAME.marks.png (red = differs clearly).
export async function openPlayer({ folder = playerFolder(), out = null, threshold = 24 } = {}) {
  const missing = missingParts(folder);
  if (missing.length) throw new Error(missing.join('; '));
  const requireFromPlayer = createRequire(path.join(folder, 'package.json'));
  const { chromium } = requireFromPlayer('playwright-core');
  const playerDir = packageFolder(folder, kPlayerPackage);
  const movies = new Map();
  const server = await serve((name) => {
    if (name === '/') return { name: 'index.html', bytes: kPage };
    if (name === '/compare.js') return { name: 'compare.js', bytes: kCompare };
    // The browser asks for an icon on its own, at a time of its choosing; its 404 is no player's line.
    if (name === '/favicon.ico') return { name: 'favicon.ico', bytes: Buffer.alloc(0) };
    if (name.startsWith('/movie/') && movies.has(name)) return { name, bytes: movies.get(name) };
    if (name.startsWith('/player/')) {
      const file = path.join(playerDir, path.basename(name));
      if (fs.existsSync(file)) return { name: file, bytes: fs.readFileSync(file) };
    }
    return null;
  });
  // No GPU here: WebGL runs in software, so that the player draws with its full renderer.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const page = await browser.newPage({ viewport: { width: 1600, height: 1200 }, deviceScaleFactor: 1 });
  const log = [];
  page.on('console', (message) => {
    // The software GL driver's notes on its own speed are not the player's.
    if (message.text().includes('GL Driver Message')) return;
    if (message.type() === 'error' || message.type() === 'warning') log.push(message.text());
  });
  page.on('pageerror', (error) => log.push(String(error)));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.RufflePlayer?.newest && window.comparePictures);
  if (out) fs.mkdirSync(out, { recursive: true });
  const root = playerClassRoot(folder);
  let count = 0;

  // Plays a movie (bytes as the export wrote them) until its picture settles; answers the PNG
  // screenshot and the player's error and warning lines.
  async function play(movie, options = {}) {
    // Now and then, on a loaded machine, a player never draws its movie: a movie still blank at the
    // limit is played once more in a new player, so that only a movie that draws nothing twice fails.
    const first = await playOnce(movie, options);
    return first.blank ? playOnce(movie, options) : first;
  }

  async function playOnce(movie, { name = `movie${++count}`, ourRoot = null, background = '#808080' } = {}) {
    const bytes = ourRoot ? rebindMovie(movie, ourRoot, root) : movie;
    const { width, height } = stageSize(bytes);
    const url = `/movie/${name}.swf`;
    movies.set(url, bytes);
    // The last movie's player ends first, so that what it says on its way out is not this one's.
    await page.evaluate(() => window.clearStage());
    await page.waitForTimeout(50);
    log.length = 0;
    await page.evaluate(([u, w, h, b]) => window.playMovie(u, w, h, b), [url, width, height, background]);
    // Until the player has read the movie, and for a while after, the stage shows only the page's
    // background: two equal pictures then say nothing. A picture is settled once it has held for two
    // of the movie's frames (and 300 ms at least), read after the player knows the movie.
    await page.waitForFunction(() => document.querySelector('#stage > *')?.ruffle?.().metadata, null,
                               { timeout: 10000 });
    const holdFor = Math.max(300, 2000 / frameRate(bytes));
    const stage = page.locator('#stage');
    let shot = null, heldSince = 0, blank = true;
    // On a busy machine the player can show its empty stage, the page's background, for seconds:
    // such a picture settles nothing and is waited on longer (a movie that draws nothing ends at
    // the longer limit).
    const started = Date.now(), giveUp = started + 4000 + holdFor, giveUpOnBlank = started + 30000;
    while (Date.now() < (blank ? giveUpOnBlank : giveUp)) {
      await page.waitForTimeout(60);
      const next = await stage.screenshot({ animations: 'allow' });
      blank = await isAllOf(next, background);
      if (!shot || !next.equals(shot) || blank) heldSince = Date.now();
      else if (Date.now() - heldSince >= holdFor) break;
      shot = next;
    }
    movies.delete(url);
    if (out) fs.writeFileSync(path.join(out, `${name}.player.png`), shot);
    return { shot, width, height, log: [...log], blank };
  }

  async function isAllOf(png, colour) {
    return page.evaluate(([u, c]) => window.isAllOf(u, c), [`data:image/png;base64,${png.toString('base64')}`, colour]);
  }

  // The fraction of pixels that differ clearly between two PNG pictures of one size.
  async function compare(shot, reference, name = null) {
    const url = (png) => `data:image/png;base64,${png.toString('base64')}`;
    const result = await page.evaluate(([a, b, t]) => window.comparePictures(a, b, t),
                                       [url(shot), url(reference), threshold]);
    if (result.error) throw new Error(result.error);
    if (out && name) {
      fs.writeFileSync(path.join(out, `${name}.svg.png`), reference);
      fs.writeFileSync(path.join(out, `${name}.marks.png`), Buffer.from(result.marks, 'base64'));
    }
    return result.fraction;
  }

  // Plays a movie and compares it with librsvg's picture of an SVG file.
  async function compareWithSVG(movie, svgFile, options = {}) {
    const played = await play(movie, options);
    const reference = renderSVG(svgFile, played.width, played.height);
    const fraction = await compare(played.shot, reference, options.name);
    return { fraction, log: played.log };
  }

  async function close() {
    await browser.close();
    server.close();
  }

  return { play, compare, compareWithSVG, close, root };
}
