// Makes the site's one index.html from the page, script and WebAssembly that emcc
// writes side by side, and the page's own scripts:
//   node inline_page.js PAGE.html PAGE.js PAGE.wasm SITE.html [OWN.js...]
// The page's own scripts are files of their own (src/web/page/), named in the
// shell by <script src="page/NAME.js"> in the order they run; they go in as one
// script where the first of them stands. Each one the shell names must be given
// as an OWN.js, and each OWN.js named, so that what the build knows the site to
// depend on is what the shell takes.
// The WebAssembly goes into the page as a string of one character a byte, not as
// Emscripten's base64: base64 spreads each byte over two characters, and the page
// gzipped was a fifth larger for it. A character is its byte plus a shift, chosen
// so that the most bytes need no escape; the page is UTF-8, so a byte from 0x80 up
// takes two. The shift keeps the common bytes (0 above all) away from what must be
// escaped in a script: NUL (an HTML parser makes it U+FFFD), CR (made LF), the
// quote, the backslash, line feeds and "<" (which could start "</script").
// The scripts are compressed on the way in (Debian's terser), the style sheet
// stripped of its comments and indentation.
"use strict";
const fs = require("fs");
const { minify } = require("terser");

const [pagePath, scriptPath, wasmPath, sitePath, ...ownPaths] = process.argv.slice(2);
if (!sitePath) {
  console.error("usage: node inline_page.js PAGE.html PAGE.js PAGE.wasm SITE.html [OWN.js...]");
  process.exit(2);
}
const emitted = fs.readFileSync(pagePath, "utf8");
const script = fs.readFileSync(scriptPath, "utf8");
const wasm = fs.readFileSync(wasmPath);

const escaped = new Set([0x00, 0x0a, 0x0d, 0x22, 0x3c, 0x5c]);
const counts = new Array(256).fill(0);
for (const byte of wasm) counts[byte]++;
// What a byte costs in the page: an escape is four characters, a character from
// 0x80 up two bytes of UTF-8.
const cost = (shift) =>
  counts.reduce((sum, count, byte) => {
    const code = (byte + shift) & 0xff;
    return sum + count * (escaped.has(code) ? 4 : code >= 0x80 ? 2 : 1);
  }, 0);
let shift = 0;
for (let candidate = 1; candidate < 256; candidate++) if (cost(candidate) < cost(shift)) shift = candidate;

let text = "";
for (const byte of wasm) {
  const code = (byte + shift) & 0xff;
  text += escaped.has(code) ? "\\x" + code.toString(16).padStart(2, "0") : String.fromCharCode(code);
}

// Each script is compressed as a whole, its local names shortened and what
// nothing calls dropped. The two share only Module (the page's script sets its
// options) and triviast (the page's, which page.js calls from inside
// Emscripten's): the page's own script keeps its top-level names, and
// Emscripten's runs in a function of its own, handed Module, so that all its
// names are local and shortened.
async function compressed(source, where) {
  const result = await minify(source, { compress: { passes: 2 }, mangle: true });
  // It goes into the page as it is, so it must not be able to end the script
  // element or open a comment inside it.
  if (/<\/script|<!--/i.test(result.code)) {
    throw new Error(`${where} holds "</script" or "<!--"; it cannot go into the page as it is`);
  }
  return result.code;
}

// Comments and indentation out; a space stays wherever one was but around
// braces, semicolons, commas and after a colon, so selectors keep their meaning.
function strippedStyle(css) {
  return css
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/\s+/g, " ")
    .replace(/ ?([{};,]) ?/g, "$1")
    .replace(/: /g, ":")
    .trim();
}

// The page with its own scripts' tags made one script element of their text.
function withOwnScripts(page) {
  const own = /<script src="(page\/[^"]+\.js)"><\/script>\n?/g;
  const files = [...page.matchAll(own)].map((tag) => {
    const given = ownPaths.filter((path) => path.endsWith("/" + tag[1]));
    if (given.length !== 1) throw new Error(`${pagePath} names ${tag[1]}, which is not one of the scripts given`);
    return given[0];
  });
  const unnamed = ownPaths.filter((path) => !files.includes(path));
  if (unnamed.length > 0) throw new Error(`${pagePath} does not name ${unnamed.join(", ")}`);
  if (new Set(files).size !== files.length) throw new Error(`${pagePath} names a script twice`);
  const source = files.map((file) => fs.readFileSync(file, "utf8")).join("\n");
  if (/<\/script/i.test(source)) throw new Error(`the page's scripts hold "</script"`);
  let first = true;
  return page.replace(own, () => {
    if (!first) return "";
    first = false;
    return `<script>${source}</script>\n`;
  });
}

async function main() {
  const page = withOwnScripts(emitted);
  const tag = /<script\b[^>]*\bsrc="[^"]*\.js"[^>]*><\/script>/g;
  const tags = page.match(tag) || [];
  if (tags.length !== 1) throw new Error(`expected one <script src=...js> in ${pagePath}, found ${tags.length}`);
  // The page's own script and style sheet; Emscripten's script comes in below.
  let site = "";
  let from = 0;
  for (const part of page.matchAll(/<(script|style)>([\s\S]*?)<\/\1>/g)) {
    const inside = part[1] === "script" ? await compressed(part[2], pagePath) : strippedStyle(part[2]);
    site += page.slice(from, part.index) + `<${part[1]}>${inside}</${part[1]}>`;
    from = part.index + part[0].length;
  }
  site += page.slice(from);
  const loader =
    `Module.wasmBinary=function(t){` +
    `for(var b=new Uint8Array(t.length),i=0;i<t.length;++i)b[i]=t.charCodeAt(i)-${shift}&255;` +
    `return b}("${text}");`;
  const glue = await compressed(`(function(Module){${script}\n})(Module);`, scriptPath);
  fs.writeFileSync(sitePath, site.replace(tag, () => `<script>${loader}${glue}</script>`));
}

main().catch((error) => {
  console.error(`inline_page.js: ${error.message}`);
  process.exit(1);
});
