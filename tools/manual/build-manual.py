#!/usr/bin/python3
"""Builds the user manual's HTML: one page per chapter of the source folder (its "NN-name.md"
files, in name order) and a contents page, with the stylesheet and the pictures the chapters show
copied beside them. Links between chapters are written to their .md files and become links to
the pages. A picture the pictures folder lacks, or a link to a chapter that does not exist, stops
the build with the list of them. With --pdf it also prints the whole manual as one PDF document
(with WeasyPrint), each chapter on new pages.

    build-manual.py --source docs/manual --pictures PICTURES --output FOLDER --version 1.0.0 [--pdf FILE]
"""
import argparse
import html
import pathlib
import re
import shutil
import subprocess
import sys

import markdown

PRODUCT = "Quillfern Velorin"


class Chapter:
    def __init__(self, path: pathlib.Path):
        self.source = path
        self.page = path.stem + ".html"
        self.text = path.read_text(encoding="utf-8")
        converter = markdown.Markdown(extensions=["tables", "toc", "attr_list", "fenced_code", "sane_lists"])
        self.body = converter.convert(self.text)
        headings = list(flatten(converter.toc_tokens))
        titles = [token["name"] for token in headings if token["level"] == 1]
        self.title = titles[0] if titles else path.stem
        self.sections = [(token["id"], token["name"]) for token in headings if token["level"] == 2]


def flatten(tokens):
    for token in tokens:
        yield token
        yield from flatten(token["children"])


def linked_pages(body: str):
    return re.findall(r'href="([^":#/]+)\.md(#[^"]*)?"', body)


def pictures_of(body: str):
    return re.findall(r'<img[^>]*\ssrc="([^"]+)"', body)


def page(title: str, navigation: str, body: str, version: str, full_title=None) -> str:
    full_title = full_title or f"{title} – {PRODUCT} manual"
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(full_title)}</title>
<link rel="stylesheet" href="manual.css">
</head>
<body>
<nav>{navigation}</nav>
<main>
{body}
</main>
<footer>{PRODUCT} {html.escape(version)} · Quillfern Audio</footer>
</body>
</html>
"""


def navigation(chapters, index):
    parts = ['<a href="index.html">Contents</a>']
    if index > 0:
        parts.append(f'<a href="{chapters[index - 1].page}" rel="prev">← {html.escape(chapters[index - 1].title)}</a>')
    if index + 1 < len(chapters):
        parts.append(f'<a href="{chapters[index + 1].page}" rel="next">{html.escape(chapters[index + 1].title)} →</a>')
    return " ".join(parts)


def contents_page(chapters, version, pdf_name=None):
    items = []
    for chapter in chapters:
        sections = "".join(f'<li><a href="{chapter.page}#{anchor}">{name}</a></li>' for anchor, name in chapter.sections)
        items.append(f'<li><a href="{chapter.page}">{html.escape(chapter.title)}</a><ul>{sections}</ul></li>')
    body = (f"<h1>{PRODUCT}</h1>\n<p class=\"subtitle\">User manual for version {html.escape(version)}: "
            f"the shimmer cloud reverb by Quillfern Audio, for Windows and Linux.</p>\n"
            f"<img class=\"cover\" src=\"pictures/editor.png\" alt=\"The editor of {PRODUCT}\">\n"
            f"<h2>Contents</h2>\n<ol class=\"contents\">{''.join(items)}</ol>")
    if pdf_name:
        body += f'\n<p>The whole manual as one document to print or keep: <a href="{pdf_name}">{pdf_name}</a>.</p>'

    return page("Contents", f'<a href="{chapters[0].page}" rel="next">{html.escape(chapters[0].title)} →</a>', body,
                version)


def print_document(chapters, version):
    """The whole manual as one HTML document: each chapter a section whose ids carry the
    chapter's name, so that the same heading in two chapters keeps two anchors."""
    sections = []
    for chapter in chapters:
        stem = chapter.source.stem
        body = re.sub(r'\sid="([^"]+)"', lambda m: f' id="{stem}--{m.group(1)}"', chapter.body)
        body = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{stem}--{m.group(1)}"', body)  # within the chapter
        body = re.sub(r'href="([^":#/]+)\.md#([^"]*)"', lambda m: f'href="#{m.group(1)}--{m.group(2)}"', body)
        body = re.sub(r'href="([^":#/]+)\.md"', lambda m: f'href="#{m.group(1)}"', body)
        sections.append(f'<section class="chapter" id="{stem}">\n{body}\n</section>')
    title = (f'<section class="title"><h1>{PRODUCT}</h1><p class="subtitle">User manual, version {html.escape(version)}</p>'
             f'<img class="cover" src="pictures/editor.png" alt=""></section>')
    return page("", "", title + "\n".join(sections), version, f"{PRODUCT} – User manual")


def write_pdf(chapters, output: pathlib.Path, pdf: pathlib.Path, version: str):
    printable = output / "print.html"
    printable.write_text(print_document(chapters, version), encoding="utf-8")
    try:
        subprocess.run(["/usr/bin/weasyprint", "--quiet", "--presentational-hints", str(printable), str(pdf)], check=True)
    finally:
        printable.unlink()


def build(source: pathlib.Path, pictures: pathlib.Path, output: pathlib.Path, version: str, pdf=None) -> int:
    chapters = [Chapter(path) for path in sorted(source.glob("[0-9][0-9]-*.md"))]
    if not chapters:
        print(f"no chapters in {source}", file=sys.stderr)
        return 1
    anchors = {chapter.source.stem: set(re.findall(r'\sid="([^"]+)"', chapter.body)) for chapter in chapters}
    problems, shown = [], set()
    for chapter in chapters:
        for target, fragment in linked_pages(chapter.body):
            if target not in anchors:
                problems.append(f"{chapter.source.name}: a link to {target}.md, which is no chapter")
            elif fragment and fragment[1:] not in anchors[target]:
                problems.append(f"{chapter.source.name}: a link to {target}.md{fragment}, which is no heading there")
        for fragment in re.findall(r'href="#([^"]+)"', chapter.body):
            if fragment not in anchors[chapter.source.stem]:
                problems.append(f"{chapter.source.name}: a link to #{fragment}, which is no heading here")
        for src in pictures_of(chapter.body):
            if not src.startswith("pictures/") or not (pictures / src[len("pictures/"):]).is_file():
                problems.append(f"{chapter.source.name}: the picture {src} is missing")
            shown.add(src[len("pictures/"):])
    shown.add("editor.png")  # the contents page's
    if not (pictures / "editor.png").is_file():
        problems.append("the contents page's picture pictures/editor.png is missing")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    if output.exists():
        shutil.rmtree(output)
    (output / "pictures").mkdir(parents=True)
    shutil.copy(source / "manual.css", output / "manual.css")
    for name in sorted(shown):
        shutil.copy(pictures / name, output / "pictures" / name)
    in_output = pdf is not None and pdf.parent.resolve() == output.resolve()
    (output / "index.html").write_text(contents_page(chapters, version, pdf.name if in_output else None), encoding="utf-8")
    for index, chapter in enumerate(chapters):
        body = re.sub(r'href="([^":#/]+)\.md(#[^"]*)?"', lambda m: f'href="{m.group(1)}.html{m.group(2) or ""}"',
                      chapter.body)
        (output / chapter.page).write_text(page(chapter.title, navigation(chapters, index), body, version),
                                           encoding="utf-8")
    if pdf is not None:
        write_pdf(chapters, output, pdf, version)
    print(f"manual: {len(chapters)} chapters, {len(shown)} pictures in {output}" + (f", and {pdf}" if pdf else ""))
    return 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--pictures", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--pdf", type=pathlib.Path)
    arguments = parser.parse_args()
    return build(arguments.source, arguments.pictures, arguments.output, arguments.version, arguments.pdf)


if __name__ == "__main__":
    sys.exit(main())
