#pragma once

#include <string>
#include <string_view>

// UTF-8 text in the form names are compared in, as a technician means them:
// lower case for the Latin and Cyrillic letters (Ё to ё and the rest of
// U+0400 to U+040F included), the blanks and tabs at both ends dropped and
// every run of them inside one space. "Трк ", "ТРК" and "трк" are one key of
// kolonka.txt; "АЗС  №7" and "азс №7" one station in the journal.
std::string foldedText(std::string_view utf8);
