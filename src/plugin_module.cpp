// The module itself holds nothing: GetPlugIn and the factory records live in the folders.
