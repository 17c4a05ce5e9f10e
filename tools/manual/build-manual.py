#!/usr/bin/python3
"""Builds the user manual's HTML: one page per chapter of the source folder (its "NN-name.md"
files, in name order) and a contents page, with the stylesheet and the pictures the chapters show
copied beside them. Links between chapters are written to their .md files and become links to
the pages. A picture the pictures folder lacks, or a link to a chapter that does not exist, stops
the build with the list of them.

    build-manual.py --source docs/manual --pictures PICTURES --output FOLDER --version 1.0.0
"""
import argparse
import html
import pathlib
import re
import shutil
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


def page(title: str, navigation: str, body: str, version: str) -> str:
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(title)} – {PRODUCT} manual</title>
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


def contents_page(chapters, version):
    items = []
    for chapter in chapters:
        sections = "".join(f'<li><a href="{chapter.page}#{anchor}">{name}</a></li>' for anchor, name in chapter.sections)
        items.append(f'<li><a href="{chapter.page}">{html.escape(chapter.title)}</a><ul>{sections}</ul></li>')
    body = (f"<h1>{PRODUCT}</h1>\n<p class=\"subtitle\">User manual for version {html.escape(version)}: "
            f"the shimmer cloud reverb by Quillfern Audio, for Windows and Linux.</p>\n"
            f"<img class=\"cover\" src=\"pictures/editor.png\" alt=\"The editor of {PRODUCT}\">\n"
            f"<h2>Contents</h2>\n<ol class=\"contents\">{''.join(items)}</ol>")
    return page("Contents", f'<a href="{chapters[0].page}" rel="next">{html.escape(chapters[0].title)} →</a>', body,
                version)


def build(source: pathlib.Path, pictures: pathlib.Path, output: pathlib.Path, version: str) -> int:
    chapters = [Chapter(path) for path in sorted(source.glob("[0-9][0-9]-*.md"))]
    if not chapters:
        print(f"no chapters in {source}", file=sys.stderr)
        return 1
    names = {chapter.source.stem for chapter in chapters}
    problems, shown = [], set()
    for chapter in chapters:
        for target, _ in linked_pages(chapter.body):
            if target not in names:
                problems.append(f"{chapter.source.name}: a link to {target}.md, which is no chapter")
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
    (output / "index.html").write_text(contents_page(chapters, version), encoding="utf-8")
    for index, chapter in enumerate(chapters):
        body = re.sub(r'href="([^":#/]+)\.md(#[^"]*)?"', lambda m: f'href="{m.group(1)}.html{m.group(2) or ""}"',
                      chapter.body)
        (output / chapter.page).write_text(page(chapter.title, navigation(chapters, index), body, version),
                                           encoding="utf-8")
    print(f"manual: {len(chapters)} chapters, {len(shown)} pictures in {output}")
    return 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--pictures", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("--version", required=True)
    arguments = parser.parse_args()
    return build(arguments.source, arguments.pictures, arguments.output, arguments.version)


if __name__ == "__main__":
    sys.exit(main())
