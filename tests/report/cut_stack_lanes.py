#!/usr/bin/python3
"""The lane of every card of a PDF of referee's tokens in the order the cut stack gives them
(each quarter through all the sheets, top left first), as one reader reads the file: poppler
(pdftotext -bbox), MuPDF (mutool's structured text) or pdfminer.six. A blank card gives "-".

    cut_stack_lanes.py poppler|mupdf|pdfminer FILE.pdf
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def poppler(path):
    xml = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True,
                         text=True).stdout
    xml = re.sub(r'\sxmlns="[^"]*"', "", re.sub(r"<!DOCTYPE[^>]*>", "", xml))
    pages = []
    for page in ET.fromstring(xml).iter("page"):
        words = [(float(w.get("xMin")), float(w.get("yMin")), w.text or "") for w in page.iter("word")]
        pages.append((float(page.get("width")), float(page.get("height")), words))
    return pages


def mupdf(path):
    xml = subprocess.run(["mutool", "draw", "-q", "-F", "stext", "-o", "-", path], check=True,
                         capture_output=True, text=True).stdout
    pages = []
    for page in ET.fromstring(xml).iter("page"):
        words = []
        for line in page.iter("line"):
            word, start = "", None
            for char in line.iter("char"):
                c = char.get("c")
                if c == " ":
                    if word:
                        words.append((start[0], start[1], word))
                    word, start = "", None
                    continue
                if start is None:
                    start = (float(char.get("x")), float(char.get("y")))
                word += c
            if word:
                words.append((start[0], start[1], word))
        pages.append((float(page.get("width")), float(page.get("height")), words))
    return pages


def pdfminer(path):
    from pdfminer.high_level import extract_pages
    from pdfminer.layout import LAParams, LTTextLine

    def lines(item):
        if isinstance(item, LTTextLine):
            yield item
        elif hasattr(item, "__iter__"):
            for child in item:
                yield from lines(child)

    pages = []
    # The cards stand in forms, which pdfminer.six leaves unread unless told.
    for page in extract_pages(path, laparams=LAParams(all_texts=True)):
        height = page.height
        words = []
        for line in lines(page):
            x = line.x0
            for piece in line.get_text().split():
                words.append((x, height - line.y1, piece))
                x += 1  # the words of a line keep its place; only the line's half matters
        pages.append((page.width, height, words))
    return pages


def main():
    reader, path = sys.argv[1], sys.argv[2]
    pages = {"poppler": poppler, "mupdf": mupdf, "pdfminer": pdfminer}[reader](path)
    cut = []
    for quarter in range(4):
        for width, height, words in pages:
            left, top = (quarter % 2) * width / 2, (quarter // 2) * height / 2
            inside = [w for x, y, w in words
                      if left <= x < left + width / 2 and top <= y < top + height / 2]
            lane = "-"
            for i, word in enumerate(inside[:-1]):
                if word in ("LANE:", "PISTA:") and inside[i + 1].isdigit():
                    lane = inside[i + 1]
                    break
            cut.append(lane)
    print(" ".join(cut))


main()
