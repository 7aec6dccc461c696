#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IngredientDatabase.h"

// The analyst's own ingredients: a file "ingredients.daf" of the shipped
// database's lines, own line k being ingredient 1000 + k.  The shipped
// database is never written; an upgrade replaces it and leaves this file,
// and so every number, alone.
inline constexpr const char* kOwnIngredientsName = "ingredients.daf";

// Where the own ingredients are read from.  The file beside the database
// may be missing (no own ingredients); a file the user names may not.
struct OwnIngredientsFile {
    std::string path;
    bool named = false;
};

// "ingredients.daf" in the folder of the ingredient database DATABASEPATH.
OwnIngredientsFile OwnIngredientsBeside(const std::string& databasePath);

// The file OWN names, or DEFAULTFILE when OWN is empty: a path given on the
// command line is a named file.
OwnIngredientsFile ChosenOwnIngredients(const std::string& own, OwnIngredientsFile defaultFile);

// The own ingredients that go with a setup: the file NAMED, else the one
// beside the database DATABASEPATH, or, where the installed data's setup
// stood in (INSTALLED: the installed folder is no one's to write), the one
// in the working directory WORKINGDIRECTORY, where the front end keeps it.
OwnIngredientsFile OwnIngredientsOf(const std::string& named, const std::string& databasePath, bool installed,
                                    const std::string& workingDirectory);

// The own ingredients of FILE, read: none for a missing default file.
// Nothing, with the reason ("ingredients.daf line 3: field 3 (DHF): ..."),
// when the file cannot be read (UNREADABLE, where given, then set) or a
// line is malformed.
std::optional<std::vector<Ingredient>> ReadOwnIngredientsFile(const OwnIngredientsFile& file, std::string& failure,
                                                              bool* unreadable = nullptr);

// The shipped database's text read, the own file read, both joined in
// order of number; nothing, with the reason, when either is unusable (a
// line of the database named as "DATABASESHOWN line N").
std::optional<std::vector<Ingredient>> ReadAllIngredients(std::string_view databaseText,
                                                          const std::string& databaseShown,
                                                          const OwnIngredientsFile& own, std::string& failure,
                                                          bool* unreadable = nullptr);
