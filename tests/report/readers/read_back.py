#!/usr/bin/env python3
"""Our PDFs as six readers read them and four render them.

    read_back.py PROGRAM_DIR SOURCE_DIR PDFJS_FOLDER FIXTURE

FIXTURE is demo, long, scripts, relay, many or meetday. The fixture's PDF is written with
tebrio-batch; then every page's words, as poppler's word list gives them (which follows
/ActualText and is checked against the cards elsewhere), must come back from poppler's plain
text, Ghostscript, MuPDF, pdf.js, pdfminer.six and pypdf, none of them reading U+FFFD or
"(cid:N)"; and page 1, rendered by poppler, MuPDF, pdf.js and Ghostscript, must carry the
same ink on every card.
"""

import collections
import html
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
import unittest

PROGRAM_DIR, SOURCE_DIR, PDFJS_FOLDER, FIXTURE = sys.argv[1:5]
HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 50

# Marks that a reader may put around a right-to-left run; they are not part of the text.
BIDI_CONTROLS = dict.fromkeys(
    [0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069])


def run(argv, **kwargs):
    done = subprocess.run(argv, capture_output=True, check=False, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    return done.stdout


def right_to_left(word):
    return any(unicodedata.bidirectional(c) in ("R", "AL") for c in word)


def words(text):
    return unicodedata.normalize("NFC", text.translate(BIDI_CONTROLS)).split()


# ---- the readers: each gives the text of every page -------------------------------------

def poppler_words(pdf):
    """The reference: poppler's word list, page by page."""
    pages = []
    for line in run(["pdftotext", "-bbox", pdf, "-"]).decode().splitlines():
        if "<page " in line:
            pages.append([])
        found = re.search(r"<word [^>]*>(.*)</word>", line)
        if found:
            pages[-1].extend(words(html.unescape(found.group(1))))
    return pages


def by_form_feed(text):
    pages = text.split("\f")
    return pages[:-1] if pages and not pages[-1].strip() else pages


def poppler(pdf, folder):
    return by_form_feed(run(["pdftotext", "-enc", "UTF-8", pdf, "-"]).decode())


def ghostscript(pdf, folder):
    run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
         f"-sOutputFile={folder}/gs-%04d.txt", pdf])
    return pages_in(folder, "gs-")


def mupdf(pdf, folder):
    run(["mutool", "draw", "-q", "-F", "txt", "-o", f"{folder}/mu-%04d.txt", pdf])
    return pages_in(folder, "mu-")


def pdfjs(pdf, folder):
    return by_form_feed(run(["node", os.path.join(HERE, "pdfjs.mjs"), "text", pdf],
                            env=dict(os.environ, NODE_PATH=PDFJS_FOLDER)).decode())


def pdfminer(pdf, folder):
    from pdfminer.high_level import extract_text
    from pdfminer.layout import LAParams
    # The sheet's fixed parts are a form, which pdfminer lays out only when asked to.
    return by_form_feed(extract_text(pdf, laparams=LAParams(all_texts=True)))


def pypdf(pdf, folder):
    from pypdf import PdfReader
    return [page.extract_text() for page in PdfReader(pdf).pages]


def pages_in(folder, prefix):
    names = sorted(n for n in os.listdir(folder) if n.startswith(prefix))
    pages = []
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            pages.append(f.read())
    return pages


READERS = {"poppler": poppler, "Ghostscript": ghostscript, "MuPDF": mupdf, "pdf.js": pdfjs,
           "pdfminer.six": pdfminer, "pypdf": pypdf}
# Readers that order glyphs by their places and so may break a word whose glyphs shaping
# moves back over earlier ones (marks over Arabic letters, a Devanagari vowel sign before its
# consonant, a reph): for them such words are checked by their characters only.
BREAK_SHAPED_WORDS = {"Ghostscript", "pdf.js", "pdfminer.six"}


# ---- the renderers: each gives page 1 in grey levels -----------------------------------

def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = re.match(rb"P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(fields.group(1)), int(fields.group(2))
    pixels = data[fields.end():]
    return width, height, pixels[:width * height]


def render_poppler(pdf, folder):
    run(["pdftoppm", "-r", str(DPI), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf,
         f"{folder}/poppler"])
    return read_pgm(f"{folder}/poppler.pgm")


def render_mupdf(pdf, folder):
    run(["mutool", "draw", "-q", "-r", str(DPI), "-c", "gray", "-o", f"{folder}/mupdf.pgm", pdf, "1"])
    return read_pgm(f"{folder}/mupdf.pgm")


def render_ghostscript(pdf, folder):
    run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", f"-r{DPI}",
         "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-dFirstPage=1", "-dLastPage=1",
         f"-sOutputFile={folder}/gs.pgm", pdf])
    return read_pgm(f"{folder}/gs.pgm")


def render_pdfjs(pdf, folder):
    run(["node", os.path.join(HERE, "pdfjs.mjs"), "render", pdf, str(DPI), f"{folder}/pdfjs.pgm"],
        env=dict(os.environ, NODE_PATH=PDFJS_FOLDER))
    return read_pgm(f"{folder}/pdfjs.pgm")


RENDERERS = {"MuPDF": render_mupdf, "pdf.js": render_pdfjs, "Ghostscript": render_ghostscript}


# ---- the fixtures ------------------------------------------------------------------------

def write_pdf(folder):
    """The fixture's PDF, every event and phase."""
    sources = {
        "demo": lambda: os.path.join(SOURCE_DIR, "examples", "demo.mdb"),
        "relay": lambda: os.path.join(HERE, "relay.lef"),
        # Letter sheets stacked for cutting, with the cards of empty lanes and blank cards.
        "meetday": lambda: os.path.join(SOURCE_DIR, "examples", "demo.mdb"),
    }
    options = {"meetday": ["--empty-lanes", "--stacked", "--paper", "letter", "--sort", "1"]}
    if FIXTURE in sources:
        source = sources[FIXTURE]()
    else:
        run([os.path.join(PROGRAM_DIR, "write_reader_fixtures"), folder])
        source = os.path.join(folder, f"{FIXTURE}.mdb")
    pdf = os.path.join(folder, f"{FIXTURE}.pdf")
    run([os.path.join(PROGRAM_DIR, "tebrio-batch"), source, pdf, "--to", "999"]
        + options.get(FIXTURE, []))
    return pdf


class ReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.pdf = write_pdf(cls.folder.name)
        cls.expected = poppler_words(cls.pdf)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_reader_gives_every_word(self):
        self.assertTrue(self.expected and all(self.expected), "poppler reads no words")
        for name, reader in READERS.items():
            with self.subTest(reader=name):
                with tempfile.TemporaryDirectory() as folder:
                    pages = reader(self.pdf, folder)
                self.assertEqual(len(pages), len(self.expected), "pages")
                for number, (text, wanted) in enumerate(zip(pages, self.expected), 1):
                    self.assertNotIn("\ufffd", text, f"page {number}")
                    self.assertNotRegex(text, r"\(cid:\d+\)", f"page {number}")
                    check_page(self, words(text), wanted, f"page {number}",
                               name not in BREAK_SHAPED_WORDS)

    def test_every_renderer_inks_page_one_alike(self):
        with tempfile.TemporaryDirectory() as folder:
            reference = render_poppler(self.pdf, folder)
            for name, render in RENDERERS.items():
                with self.subTest(renderer=name):
                    compare_pages(self, reference, render(self.pdf, folder))


def bases(text):
    return "".join(c for c in text if not unicodedata.combining(c))


def letter_runs(word):
    """The word's runs of letters, digits and marks."""
    runs = re.split(r"\s+", "".join(c if unicodedata.category(c)[0] in "LNM" else " " for c in word))
    return [r for r in runs if r]


def shaped(word):
    return right_to_left(word) or any(unicodedata.category(c)[0] == "M" for c in word)


def check_page(test, got, wanted, where, shaped_whole=True):
    """Readers break lines and put blanks between columns each in their own way, and may
    join words that stand close; what must hold is the characters: the page's, no more and
    no fewer, and the letters and digits of each word in one piece. Punctuation beside a
    right-to-left word goes wherever the reader's bidirectional ordering puts it. A reader that
    does not take the reading order from /ActualText gives a right-to-left word in the order
    its glyphs are drawn, the letters backwards, and may put a letter's marks before or after
    it. With `shaped_whole` False, words set in shaped glyphs are checked by their characters
    only."""
    joined = "".join(got)
    test.assertEqual(sorted(joined), sorted("".join(wanted)),
                     f"{where}: the characters differ:\n{' '.join(got)}\nwanted\n{' '.join(wanted)}")
    plain = bases(joined)
    missing = []
    for word in wanted:
        for run in letter_runs(word):
            if run in joined:
                continue
            if shaped(run) and not shaped_whole:
                continue
            if right_to_left(run) and (bases(run)[::-1] in plain or bases(run) in plain):
                continue
            missing.append(run)
    test.assertEqual(missing, [], f"{where}: words not in one piece:\n{' '.join(got)}")


# The page in blocks of this many pixels a side (at 50 dpi, about 4 mm): the mean grey of
# a block is what the eye takes in, whatever each renderer's anti-aliasing does to an edge.
BLOCK = 8


def blocks(page, columns, rows):
    width, _, pixels = page
    means = []
    for row in range(rows):
        for column in range(columns):
            total = 0
            for y in range(row * BLOCK, row * BLOCK + BLOCK):
                start = y * width + column * BLOCK
                total += sum(pixels[start:start + BLOCK])
            means.append(total / (BLOCK * BLOCK))
    return means


def compare_pages(test, reference, page):
    # Renderers may round the page's size in pixels either way.
    for a, b in zip(page[:2], reference[:2]):
        test.assertLessEqual(abs(a - b), 1, "page size in pixels")
    columns = min(page[0], reference[0]) // BLOCK
    rows = min(page[1], reference[1]) // BLOCK
    want, got = blocks(reference, columns, rows), blocks(page, columns, rows)
    # No block more than a quarter of the grey scale off.
    worst = max(range(len(want)), key=lambda i: abs(want[i] - got[i]))
    test.assertLessEqual(abs(want[worst] - got[worst]), 255 / 4,
                         f"block at column {worst % columns}, row {worst // columns}")
    # Each card (a quarter of the sheet) carries the same ink, within a tenth.
    for card in range(4):
        def ink(means):
            total = 0
            for i, mean in enumerate(means):
                right, lower = i % columns >= columns // 2, i // columns >= rows // 2
                if 2 * lower + right == card:
                    total += 255 - mean
            return total
        test.assertAlmostEqual(ink(got), ink(want), delta=ink(want) / 10, msg=f"card {card + 1}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
