#pragma once
// Cutting the text between two markers out of a text.
#include <string>

// The text between a left and a right marker (ASCII letters folded), searched
// from position forward, or backward with reverse; position moves past the
// find (forward) or to the left marker (backward), and stays on failure. An
// empty marker stands for the start or the end of the text. Two single quotes
// in a marker stand for a double quote unless keepQuotes; when that is not
// found, the markers are tried once more without double quotes.
std::string TextBetween(const std::string& text, const std::string& left, const std::string& right, int& position,
                        bool reverse = false, int skipAfterLeft = 0, int skipBeforeRight = 0, bool keepQuotes = false);
// Every pair of single quotes replaced by a double quote, left to right.
std::string UnescapeQuotes(const std::string& text);
