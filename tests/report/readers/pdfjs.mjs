// pdf.js on Node.js, for the tests that read our PDFs back:
//
//   node pdfjs.mjs text FILE             every page's text, pages ended by a form feed
//   node pdfjs.mjs render FILE DPI OUT   page 1 in grey levels, as a binary PGM file
//
// NODE_PATH names the folder that install-pdfjs.sh filled.
import { createRequire } from "node:module";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(path.resolve(process.env.NODE_PATH ?? ".", "index.js"));
const pdfjs = await import(pathToFileURL(require.resolve("pdfjs-dist/legacy/build/pdf.mjs")).href);
const { createCanvas } = require("@napi-rs/canvas");

const [mode, file, ...rest] = process.argv.slice(2);
const data = new Uint8Array(readFileSync(file));
// Every font is embedded, so pdf.js needs none of its own; it should say when it must guess.
const document = await pdfjs.getDocument({ data, verbosity: pdfjs.VerbosityLevel.WARNINGS })
  .promise;

if (mode === "text") {
  let out = "";
  for (let n = 1; n <= document.numPages; ++n) {
    const page = await document.getPage(n);
    const content = await page.getTextContent();
    for (const item of content.items) {
      out += item.str + (item.hasEOL ? "\n" : " ");
    }
    out += "\n\f";
  }
  process.stdout.write(out);
} else if (mode === "render") {
  const [dpi, output] = rest;
  const page = await document.getPage(1);
  const viewport = page.getViewport({ scale: Number(dpi) / 72 });
  const canvas = createCanvas(Math.ceil(viewport.width), Math.ceil(viewport.height));
  const context = canvas.getContext("2d");
  context.fillStyle = "white";
  context.fillRect(0, 0, canvas.width, canvas.height);
  await page.render({ canvasContext: context, viewport }).promise;
  const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const grey = Buffer.alloc(canvas.width * canvas.height);
  for (let i = 0; i < grey.length; ++i) {
    grey[i] = Math.round(0.299 * rgba[4 * i] + 0.587 * rgba[4 * i + 1] + 0.114 * rgba[4 * i + 2]);
  }
  writeFileSync(output, Buffer.concat([Buffer.from(`P5\n${canvas.width} ${canvas.height}\n255\n`), grey]));
} else {
  process.stderr.write("usage: pdfjs.mjs text FILE | render FILE DPI OUT.pgm\n");
  process.exit(2);
}
