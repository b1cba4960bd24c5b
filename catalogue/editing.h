// Editing a definition without a window: the bytes a save stores, the store itself,
// and the weight list of the units view.
#pragma once
