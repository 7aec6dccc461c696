#pragma once

#include <string>
#include <vector>

#include "DeckReader.h"
#include "IngredientDatabase.h"

// The case the ingredient data's spread is tested on, by the rocket room
// and by the output room alike.

// AP/HTPB/Al 68/14/18 at 1000 psia to 14.696 psia; the components'
// numbers may be changed to own ones.
DeckValues ApHtpbAlDeck(std::vector<int> numbers = {41, 42, 1}, std::vector<double> masses = {68.0, 14.0, 18.0});

// The shipped ingredients and the own lines given; a failure to read or
// join them fails the calling test.
std::vector<Ingredient> ShippedAndOwnIngredients(const std::string& own);
