#!/usr/bin/env perl
# Keeps README.md and docs/*.md true to the tree: every path they name from
# the top of the source tree (src/..., scripts/..., .clang-tidy) exists, every
# relative link leads to a file, and every CMake preset named in a command or
# as "preset `name`" is defined. A module may be named without its extension
# (src/sweep/extended_float for .h and .cpp). Folders the build makes (build*/,
# run/) are not checked. Usage: check_document_paths.pl <source folder>
use strict;
use warnings;

my $root = shift // die "usage: $0 <source folder>\n";
chdir $root or die "cannot enter $root: $!\n";

my @documents = ('README.md', sort glob('docs/*.md'));

# The presets as CMake itself reads them, by kind.
my %presets;
my $kind = '';
for (qx(cmake --list-presets=all 2>&1)) {
    $kind = $1 if /^Available (\w+) presets:/;
    $presets{$kind}{$1} = 1 if $kind && /^\s+"([^"]+)"/;
}
die "cmake --list-presets found no presets\n" unless %presets;

my @problems;
my $checked = 0;
sub problem { push @problems, "$_[0]: $_[1]" }

sub exists_in_tree {
    my ($path) = @_;
    return -e $path || -e "$path.h" || -e "$path.cpp";
}

for my $document (@documents) {
    open my $in, '<:encoding(UTF-8)', $document or die "cannot read $document: $!\n";
    my $text = do { local $/; <$in> };
    close $in;
    (my $folder = $document) =~ s{[^/]*$}{};

    # Relative links, from the document's own folder.
    while ($text =~ /\]\(([^)\s#]+)(?:#[^)]*)?\)/g) {
        my $target = $1;
        next if $target =~ m{^[a-z]+:};
        $checked++;
        problem($document, "link to $target, which does not exist") unless -e "$folder$target";
    }

    # Paths from the top of the tree: anything that starts with one of its
    # folders, and the files at the top that a document may name alone.
    for my $token ($text =~ m{[\w./-]+}g) {
        $token =~ s/[.,]+$//;
        my ($first) = split m{/}, $token;
        my $path_like = $token =~ m{/} && $first ne '' && $first ne '.' && $first ne '..' && -d $first
            && $first !~ /^(?:build.*|run)$/;
        my $top_file = $token =~ /^(?:\.clang-\w+|\.ci|README\.md|CMakeLists\.txt|CMakePresets\.json)$/;
        next unless $path_like || $top_file;
        $checked++;
        problem($document, "names $token, which does not exist") unless exists_in_tree($token);
    }

    # Presets named in commands, and in prose as "preset `name`".
    my @named;
    push @named, map { ['configure', $_] } $text =~ /cmake --preset[= ]"?([\w-]+)/g;
    push @named, map { ['build', $_] } $text =~ /cmake --build --preset[= ]"?([\w-]+)/g;
    push @named, map { ['test', $_] } $text =~ /ctest --preset[= ]"?([\w-]+)/g;
    push @named, map { ['workflow', $_] } $text =~ /cmake --workflow --preset[= ]"?([\w-]+)/g;
    push @named, map { ['any', $_] } $text =~ /[Pp]resets? `([\w-]+)`/g;
    for (@named) {
        my ($wanted, $name) = @$_;
        $checked++;
        my $found = $wanted eq 'any' ? grep({ $presets{$_}{$name} } keys %presets) : $presets{$wanted}{$name};
        problem($document, "names the $wanted preset $name, which CMakePresets.json does not define") unless $found;
    }
}

if (@problems) {
    print STDERR "$_\n" for @problems;
    exit 1;
}
print "README.md and docs/: $checked names of paths, links and presets, all present\n";
