#!/usr/bin/env bash
# Every table of README.md and docs/*.md is rendered as one table: GitHub's
# own Markdown renderer, cmark-gfm, renders each document, and any row of a
# table ("| ... |") that comes out as a plain paragraph fails the check. A
# blank line inside a table does that: the rows after it lose their header.
# Usage: check_markdown_tables.sh <source folder> [cmark-gfm]
# Exit status 77 (CTest: skipped) when there is no cmark-gfm, with the reason.
set -euo pipefail
cd "$1"
cmark=${2:-cmark-gfm}
if ! command -v "$cmark" >/dev/null; then
  echo "skipped: $cmark not found (Debian package cmark-gfm), so no table was checked"
  exit 77
fi
failed=0
for document in README.md docs/*.md; do
  # Code blocks may show pipes as they like: left out.
  stray=$("$cmark" --extension table "$document" | perl -0777 -ne '
    s{<pre>.*?</pre>}{}gs;
    while (m{<p>(.*?)</p>}gs) {
      for my $line (split /\n/, $1) { print "$line\n" if $line =~ /^\s*\|/ }
    }')
  if [ -n "$stray" ]; then
    echo "$document: table rows outside a table (a blank line inside a table?):"
    echo "$stray"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every table of README.md and docs/*.md renders whole"
exit "$failed"
