#!/usr/bin/env perl
# The numbers that the documents quote (thresholds, limits, widths of the
# operator's texts) are the code's own: each is a constant of the tree, and
# every place that quotes it, in README.md, docs/*.md, packaging/readme.txt or
# a text of the program, says what the constant says. A changed constant
# fails here until every quote follows it; a reworded quote fails until its
# phrase here follows it. Usage: check_document_numbers.pl <source folder>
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

# One entry a fact: the constant, the file that defines it, and the phrases
# that quote it, "#" where the number stands (a blank matches any run of
# blanks and line ends, so a phrase may wrap). Each phrase must be found at
# least once; where a document writes the number in words, the words below
# are read.
my @facts = (
    [kStandApartPoints => 'src/doses/own_corrections.h', 'more than # percentage point',
        'больше чем на # процентный пункт', 'дальше # процентного пункта'],
    [kShownCharacters => 'src/reading/reading_warnings.cpp', 'Строка показывается не длиннее # знаков'],
    [kLongestFixedValueText => 'src/number_text/number_text.h', 'только число длиннее # знаков названо с порядком'],
    [kExcelRows => 'src/answer/sweep_answer.cpp', 'Excel откроет только первые #'],
    [kFractionDigits => 'src/number_text/number_text_layout.h', '# знаками после', 'до # знаков', '# знака после запятой',
        'cuts, never rounds: # digits after the comma'],
    [kSmallValueDigits => 'src/number_text/number_text_layout.h', 'запятой и # значащими цифрами', '# значащие цифры',
        'zeros after the comma and # significant digits'],
    [readme_width => 'tests/check_operator_texts.pl', "fit Notepad's # columns"],
    [kStandApartPullPoints => 'src/doses/own_corrections.h', 'by more than # points', 'больше чем на # процентного пункта',
        'больше чем на # пункта'],
    [kTighterLimitPercent => 'src/doses/dose_errors.h', 'a limit of # %', 'допуски колонки — #–', 'допуски — #-',
        'Пределы в ходу — ±# %', 'Пределы - ±# %', '«в пределах ±# %» и «в пределах', 'оба предела, ±# %',
        'пределы # и', 'строки для # и', 'а без него более узкий, `#`', 'судили дозы (без kolonka.txt - #)'],
    [kWiderLimitPercent => 'src/doses/dose_errors.h', 'a limit of 0,25 % or # %', 'допуски колонки — 0,25–# %',
        'допуски — 0,25-# %', 'и «в пределах ±# %»', 'оба предела, ±0,25 % и ±# %', 'пределы 0,25 и # %',
        'строки для 0,25 и # %'],
    [kShownCharacters => 'src/reading/dispenser_warnings.cpp', 'Текст строки показывается не длиннее # знаков'],
    [kLongestRecordText => 'src/reading/dispenser_file.h', 'свободный текст не длиннее # знаков',
        '«проверил») длиннее # знаков', 'сведения длиннее # знаков', 'free texts of at most # characters',
        'тоже текст не длиннее # знаков'],
    [kLimitBelowPercent => 'src/reading/dispenser_file.h', 'больше 0 и меньше #'],
    [kMostStepDecimals => 'src/doses/controller_grid.h', 'не больше # знаков после запятой'],
    [kPercentStep => 'src/doses/controller.h', 'к нынешней с шагом #', '# для процента'],
    [kPulsesPerLitreStep => 'src/doses/controller.h', '# для процента и импульсов на литр'],
    [kFactorStep => 'src/doses/controller.h', '# для коэффициента'],
    [kWidestAnswerLine => 'src/answer/dose_table_text.h', 'не шире # знаков', 'at most # characters wide'],
    [kLargestDisplayStep => 'src/reading/dispenser_file.h', 'больше 0 и не больше # л',
        '«нужно больше 0 и не больше #» (дискретность', 'для дискретности больше 0 и не больше #'],
    [kDisplayStepLitres => 'src/reading/dispenser_file.h', 'Без этой строки — # л', 'без этой строки - # л',
        'считает шаг табло # л', 'дискретность # л'],
    [kJournalLockWaitSeconds => 'src/console/journal_session.h', 'ждёт его до # секунд', 'ждёт первого до # секунд',
        'за # секунд он журнал', '`kJournalLockWaitSeconds` (# s)'],
    [kDaysOfAMonth => 'src/answer/dose_table_text.cpp', 'с # дней', 'меньше # дней — без скобок'],
    [kLongestJournalNumber => 'src/record/journal_line.cpp', 'без порядка, не длиннее # знаков',
        'без порядка и не длиннее # знаков'],
    [kDecimalExponentBound => 'src/exact/exact_number.h', 'at 10^# or beyond', 'at 10^-# or below'],
    [kLongestInTxtLine => 'src/reading/refuel_data.h', 'строка читается не длиннее # байт', 'строка длиннее # байт',
        'строка длиннее # байт; взято'],
    [kLookedAtAfterTheTenthLine => 'src/reading/refuel_data.h', 'не больше # байт после десятой строки',
        'больше # байт пробелов и пустых строк'],
    [kLargestLikelyChangePercent => 'src/answer/dose_table.h', 'больше чем на # % в ту',
        'показания больше чем на # %:'],
);

# Numbers the documents write in words.
my %words = (a => 1, one => 1, four => 4, 'четыре' => 4, 'четырьмя' => 4, 'четырёх' => 4);

my $root = shift // die "usage: $0 <source folder>\n";
chdir $root or die "cannot enter $root: $!\n";

sub slurp {
    open my $in, '<:encoding(UTF-8)', $_[0] or die "cannot read $_[0]: $!\n";
    local $/;
    return scalar <$in>;
}

# A number as C++ or a document writes it: digit separators ' and blanks,
# a decimal point or comma, a literal's suffix.
sub number_of {
    my ($text) = @_;
    return $words{lc $text} if exists $words{lc $text};
    (my $plain = $text) =~ s/['\x{A0} ]//g;
    $plain =~ s/,/./;
    $plain =~ s/(?<=\d)(?:[uU]?[lL]{0,2}|[fF])$//;
    return $plain =~ /^-?\d+(?:\.\d+)?$/ ? 0 + $plain : undef;
}

# A constant's value: a number, or another constant of the same file or of
# src/ (as kSmallValueDigits = kFractionDigits).
my $sources = join "\n", map { slurp($_) } source_files();
sub value_of {
    my ($name, $text, $seen) = @_;
    die "the constant $name refers back to itself\n" if $seen->{$name}++;
    my ($definition) = $text =~ /\b\Q$name\E\s*=\s*([^;{]+);/ or return undef;
    $definition =~ s/^\s+|\s+$//g;
    return number_of($definition) // ($definition =~ /^\w+$/ ? value_of($definition, $sources, $seen) : undef);
}

my %documents = map { $_ => slurp($_) } ('README.md', glob('docs/*.md'), 'packaging/readme.txt',
                                          source_files());
my $number = join '|', '\d[\d\x{A0} ]*(?:[.,]\d+)?', map { quotemeta } sort keys %words;

my @problems;
my $quotes = 0;
for my $fact (@facts) {
    my ($name, $file, @phrases) = @$fact;
    my $value = -e $file ? value_of($name, slurp($file), {}) : undef;
    unless (defined $value) {
        push @problems, "$file: no constant $name with a number for its value";
        next;
    }
    for my $phrase (@phrases) {
        my $pattern = join '\s+', map { quotemeta } split / /, $phrase;
        $pattern =~ s/\\#/($number)/;
        my $found = 0;
        for my $document (sort keys %documents) {
            while ($documents{$document} =~ /(?<!\w)$pattern/gi) {
                my $quoted = $1 =~ s/\s+$//r;
                my $line = 1 + (substr($documents{$document}, 0, $-[0]) =~ tr/\n//);
                ++$found;
                ++$quotes;
                my $as = number_of($quoted);
                push @problems, "$document:$line quotes $name as \"$quoted\" (\"$phrase\"); $file has $value"
                    unless defined $as && $as == $value;
            }
        }
        push @problems, "\"$phrase\" ($name) is quoted nowhere: reworded? Then reword it here too" unless $found;
    }
}

if (@problems) {
    print STDERR "$_\n" for @problems;
    exit 1;
}
printf "%d numbers quoted %d times in the documents and texts, each as the code's constant has it\n",
    scalar @facts, $quotes;
