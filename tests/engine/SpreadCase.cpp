#include "SpreadCase.h"

#include <gtest/gtest.h>

#include <optional>

#include "ShippedData.h"

DeckValues ApHtpbAlDeck(std::vector<int> numbers, std::vector<double> masses)
{
    DeckValues deck;
    deck.reportLine = "spread  .out";
    deck.componentCount = static_cast<int>(numbers.size());
    deck.densityExponent = 1.0;
    deck.initialTemperature = 298.15;
    deck.cp[0] = 0.3;
    deck.runs.runCount = 1;
    deck.runs.chamberPressure[0] = 1000.0;
    deck.runs.exhaustPressure[0] = 14.696;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        deck.runs.ingredientId[k] = numbers[k];
        deck.runs.mass[k][0] = masses[k];
    }
    return deck;
}

std::vector<Ingredient> ShippedAndOwnIngredients(const std::string& own)
{
    IngredientReading reading = ReadOwnIngredients(own);
    EXPECT_TRUE(reading.ok()) << reading.problem->message;
    std::string message;
    std::optional<std::vector<Ingredient>> all = JoinIngredients(ShippedIngredients(), reading.ingredients, message);
    EXPECT_TRUE(all) << message;
    return *all;
}
