// The browser build's canvas pixel ratio: the device's, capped at the render scale the program
// sets (Module.splashRenderScale; 2 until it does). SDL sizes the canvas's back buffer by this.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var scale = typeof Module['splashRenderScale'] == 'number' ? Module['splashRenderScale'] : 2.0;
    return Math.max(1.0, Math.min(ratio, scale));
  },
});
