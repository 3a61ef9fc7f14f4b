// Functions of the runtime the game's page replaces.
mergeInto(LibraryManager.library, {
  // Pixels of the canvas per CSS pixel: the screen's own, but at most 2, so
  // a phone with a dense screen fills a sane number of pixels each frame.
  // SDL's audio calls two functions of the runtime from JavaScript the linker
  // does not look into; listing them here keeps them (SDL calls this one).
  emscripten_get_device_pixel_ratio__deps: ['$autoResumeAudioContext', '$dynCall'],
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2.0);
  },
});
