// sprite files
