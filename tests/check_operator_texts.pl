#!/usr/bin/env perl
# The operator guide (docs/operator-guide.md) and the read-me of the Windows
# ZIP (packaging/readme.txt) list the same messages of the program, and every
# message they quote is the program's own text. Messages are quoted in the
# section "Сообщения программы" of each: in the guide as the first cell of a
# table row, in backquotes; in the read-me in double quotes at the start of a
# line (a quote may go on over several lines). "…" stands for what the program
# fills in (a number, a reason); the pieces between must each be texts of
# src/ whole, not parts of longer ones. The read-me's lines are at most $readme_width characters.
# Usage: check_operator_texts.pl <source folder>
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));
use File::Find;

# Every .cpp and .h under src/, its folders included, in a steady order.
sub source_files {
    my @files;
    find({ no_chdir => 1, wanted => sub { push @files, $_ if /\.(?:cpp|h)$/ } }, 'src');
    return sort @files;
}

my $root = shift // die "usage: $0 <source folder>\n";
chdir $root or die "cannot enter $root: $!\n";

sub slurp {
    open my $in, '<:encoding(UTF-8)', $_[0] or die "cannot read $_[0]: $!\n";
    local $/;
    return scalar <$in>;
}

sub squeeze { my ($text) = @_; $text =~ s/\s+/ /g; $text =~ s/^ | $//g; return $text }

my $section = 'Сообщения программы';

my $guide = slurp('docs/operator-guide.md');
$guide =~ /^## \Q$section\E\n(.*?)(?=^## |\z)/ms or die "docs/operator-guide.md has no section \"## $section\"\n";
my @guide_messages = map { squeeze($_) } $1 =~ /^\| `(.+?)` \|/mg;

my $readme = slurp('packaging/readme.txt');
$readme =~ /^\Q$section\E\n-+\n(.*?)(?=^[^\n]+\n-{3,}\n|^Quenbrik Lab\.|\z)/ms
    or die "packaging/readme.txt has no section \"$section\"\n";
my @readme_messages = map { squeeze($_) } $1 =~ /^"([^"]+)"/mg;

# The program's texts: its string literals, with adjacent literals joined as
# the compiler joins them, each without the line ends and blanks at its ends.
# A text is told apart from a longer one that holds it.
my $program = join "\n", map { slurp($_) } source_files();
$program =~ s/"\s*(?:u8)?"//g;
my %literals;
while ($program =~ /(?:u8)?"((?:[^"\\\n]|\\.)*)"/g) {
    # A line end inside a text, and an ellipsis of its own ("«установлено:
    # …»"), part it as the quotes are parted.
    for my $part (split /\\n|…/, $1) {
        my $text = squeeze($part);
        $literals{$text} = 1 if $text =~ /\p{L}/;
    }
}

# Whether a piece of a quoted message is the program's own text whole: one
# literal, or literals that follow each other with nothing filled in between
# (a blank may stand between them). A piece found only inside a longer text
# is not: "средняя разность равна нулю" within a text that now says more.
sub whole_texts {
    my ($piece) = @_;
    my @reachable = (1, (0) x length $piece);
    for my $start (0 .. length($piece) - 1) {
        next unless $reachable[$start];
        for my $end ($start + 1 .. length $piece) {
            next unless $literals{substr($piece, $start, $end - $start)};
            $reachable[$end] = 1;
            $reachable[$end + 1] = 1 if $end < length($piece) && substr($piece, $end, 1) eq ' ';
        }
    }
    return $reachable[length $piece];
}

my @problems;
# Notepad on an old machine shows 80 characters without scrolling.
my $readme_width = 80;
my $line_number = 0;
for my $line (split /\n/, $readme) {
    ++$line_number;
    push @problems, sprintf("packaging/readme.txt line %d has %d characters, more than %d", $line_number,
                            length $line, $readme_width)
        if length($line) > $readme_width;
}
die "no messages found in docs/operator-guide.md\n" unless @guide_messages;
die "no messages found in packaging/readme.txt\n" unless @readme_messages;
my %in_guide = map { $_ => 1 } @guide_messages;
my %in_readme = map { $_ => 1 } @readme_messages;
push @problems, "in docs/operator-guide.md only: \"$_\"" for grep { !$in_readme{$_} } @guide_messages;
push @problems, "in packaging/readme.txt only: \"$_\"" for grep { !$in_guide{$_} } @readme_messages;
for my $message (@guide_messages) {
    for my $piece (map { squeeze($_) } split /…/, $message) {
        next unless $piece =~ /\p{L}/;  # a bare "." or ")" proves nothing
        push @problems, "not a text of the program (src/), whole: \"$piece\" in \"$message\""
            unless whole_texts($piece);
    }
}

if (@problems) {
    print STDERR "$_\n" for @problems;
    exit 1;
}
printf "docs/operator-guide.md and packaging/readme.txt list the same %d messages, all the program's own\n",
    scalar @guide_messages;
