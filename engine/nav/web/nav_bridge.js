// The browser build's navigation module: Recast/Detour compiled to WebAssembly (the npm packages
// @recast-navigation/core and /wasm, copied to nav/ beside the page), loaded before the program
// starts (in parallel with it), and the calls engine/nav/src/web/ makes into it as Module.splashNav. Meshes are kept
// here by number; vectors arrive as pointers into the program's memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('splash-nav');
  // A dynamic import kept from the build's JavaScript tools, which predate it.
  var load = new Function('url', 'return import(url)');
  var base = new URL('nav/', document.baseURI).href;
  // The page may have fetched the module's files already, alongside the program
  // (Module.splashFile): they are imported from those bytes, and the module's own program is
  // handed over, so nothing is fetched twice. Otherwise the module loads from nav/.
  var fetched = Module['splashFile'] && Module['splashFile']('nav/index.mjs');
  var loaded;
  if (fetched) {
    var fromBytes = function (name) {
      return Module['splashFile'](name).then(function (bytes) {
        return load(URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'})));
      });
    };
    loaded = Promise.all([fromBytes('nav/index.mjs'), fromBytes('nav/recast-navigation.wasm.js'),
                          Module['splashFile']('nav/recast-navigation.wasm.wasm')])
      .then(function (parts) {
        var factory = parts[1].default;
        return [parts[0], function () { return factory({wasmBinary: parts[2], locateFile: function (path) { return base + path; }}); }];
      });
  } else {
    loaded = Promise.all([load(base + 'index.mjs'), load(base + 'recast-navigation.wasm.js')])
      .then(function (modules) { return [modules[0], modules[1].default]; });
  }
  loaded
    .then(function (parts) {
      var core = parts[0];
      return core.init(parts[1]).then(function () {
        Module['splashNav'] = makeNavBridge(core);
        removeRunDependency('splash-nav');
      });
    })
    .catch(function (error) {
      console.error('navigation: the module did not load:', error);
    });
});

function makeNavBridge(core) {
  var Raw = core.Raw;
  var meshes = new Map(); // number -> {mesh, query, filter}
  var next = 1;

  function vec(pointer) {
    var i = pointer >> 2;
    return [HEAPF32[i], HEAPF32[i + 1], HEAPF32[i + 2]];
  }
  function put(pointer, v) {
    var i = pointer >> 2;
    HEAPF32[i] = v.x;
    HEAPF32[i + 1] = v.y;
    HEAPF32[i + 2] = v.z;
  }
  function uintArray(pointer, count) {
    var a = new core.UnsignedIntArray();
    a.copy(HEAPU32.subarray(pointer >> 2, (pointer >> 2) + count));
    return a;
  }

  function bake(vertsPtr, nverts, trisPtr, ntris, paramsPtr, outPtr) {
    var p = HEAPF32.subarray(paramsPtr >> 2, (paramsPtr >> 2) + 19);
    var cs = p[0], ch = p[1], slope = p[2], walkableHeight = p[3], walkableClimb = p[4];
    var walkableRadius = p[5], maxEdgeLen = p[6], maxError = p[7], minRegionArea = p[8];
    var mergeRegionArea = p[9], maxVertsPerPoly = p[10], detailSampleDist = p[11];
    var detailSampleMaxError = p[12], agentHeight = p[13], agentRadius = p[14], maxClimb = p[15];
    var maxGridCells = p[16], queryNodes = p[17], walkableFlag = p[18];
    var start = performance.now();
    var owned = [];
    function keep(x) {
      owned.push(x);
      return x;
    }
    try {
      var ctx = keep(new core.RecastBuildContext(false));
      var verts = keep(new core.VerticesArray());
      verts.copy(HEAPF32.subarray(vertsPtr >> 2, (vertsPtr >> 2) + nverts * 3));
      var tris = keep(new core.TrianglesArray());
      tris.copy(HEAP32.subarray(trisPtr >> 2, (trisPtr >> 2) + ntris * 3));
      var areas = keep(new core.TriangleAreasArray());
      areas.copy(new Uint8Array(ntris));
      var bounds = Raw.Recast.calcBounds(verts.raw, nverts);
      var bmin = [bounds.get_bmin(0), bounds.get_bmin(1), bounds.get_bmin(2)];
      var bmax = [bounds.get_bmax(0), bounds.get_bmax(1), bounds.get_bmax(2)];
      var grid = Raw.Recast.calcGridSize(bmin, bmax, cs);
      var width = grid.get_width(), height = grid.get_height();
      if (width <= 0 || height <= 0 || width * height > maxGridCells) return -1;
      var solid = core.allocHeightfield();
      if (!core.createHeightfield(ctx, solid, width, height, bmin, bmax, cs, ch)) return -2;
      core.markWalkableTriangles(ctx, slope, verts, nverts, tris, ntris, areas);
      if (!core.rasterizeTriangles(ctx, verts, nverts, tris, areas, ntris, solid, walkableClimb)) return -3;
      core.filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
      core.filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
      core.filterWalkableLowHeightSpans(ctx, walkableHeight, solid);
      var chf = core.allocCompactHeightfield();
      var built = core.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, chf);
      core.freeHeightfield(solid);
      if (!built) return -4;
      if (!core.erodeWalkableArea(ctx, walkableRadius, chf) || !core.buildDistanceField(ctx, chf) ||
          !core.buildRegions(ctx, chf, 0, minRegionArea, mergeRegionArea)) {
        core.freeCompactHeightfield(chf);
        return -5;
      }
      var contours = core.allocContourSet();
      if (!core.buildContours(ctx, chf, maxError, maxEdgeLen, contours)) return -6;
      var pmesh = core.allocPolyMesh();
      if (!core.buildPolyMesh(ctx, contours, maxVertsPerPoly, pmesh)) return -7;
      core.freeContourSet(contours);
      var dmesh = core.allocPolyMeshDetail();
      var detailed = core.buildPolyMeshDetail(ctx, pmesh, chf, detailSampleDist, detailSampleMaxError, dmesh);
      core.freeCompactHeightfield(chf);
      if (!detailed) return -8;
      var npolys = pmesh.raw.get_npolys();
      if (npolys === 0) return -9;
      for (var i = 0; i < npolys; ++i)
        pmesh.raw.set_flags(i, pmesh.raw.get_areas(i) === Raw.Recast.WALKABLE_AREA ? walkableFlag : 0);
      var recastMs = performance.now() - start;

      var detourStart = performance.now();
      var params = keep(new core.NavMeshCreateParams());
      params.setPolyMeshCreateParams(pmesh);
      params.setPolyMeshDetailCreateParams(dmesh);
      params.raw.set_walkableHeight(agentHeight);
      params.raw.set_walkableRadius(agentRadius);
      params.raw.set_walkableClimb(maxClimb);
      for (var k = 0; k < 3; ++k) {
        params.raw.set_bmin(k, pmesh.raw.get_bmin(k));
        params.raw.set_bmax(k, pmesh.raw.get_bmax(k));
      }
      params.raw.set_cs(cs);
      params.raw.set_ch(ch);
      params.raw.set_buildBvTree(true);
      var created = core.createNavMeshData(params);
      core.freePolyMesh(pmesh);
      core.freePolyMeshDetail(dmesh);
      if (!created.success) return -10;
      var mesh = new core.NavMesh();
      if (!mesh.initSolo(created.navMeshData)) return -11;
      var filter = new core.QueryFilter();
      filter.includeFlags = walkableFlag;
      filter.excludeFlags = 0;
      var query = new core.NavMeshQuery(mesh, {maxNodes: queryNodes, defaultQueryFilter: filter});
      var id = next++;
      meshes.set(id, {mesh: mesh, query: query, filter: filter});
      HEAPF64[outPtr >> 3] = npolys;
      HEAPF64[(outPtr >> 3) + 1] = recastMs;
      HEAPF64[(outPtr >> 3) + 2] = performance.now() - detourStart;
      return id;
    } finally {
      for (var j = 0; j < owned.length; ++j) owned[j].destroy && owned[j].destroy();
    }
  }

  function query(id) {
    return meshes.get(id).query;
  }
  function point(a) {
    return {x: a[0], y: a[1], z: a[2]};
  }

  return {
    bake: function (vertsPtr, nverts, trisPtr, ntris, paramsPtr, outPtr) {
      if (!meshes) return -13;
      return bake(vertsPtr, nverts, trisPtr, ntris, paramsPtr, outPtr);
    },
    free: function (id) {
      var m = meshes.get(id);
      if (!m) return;
      m.query.destroy();
      m.mesh.destroy();
      meshes.delete(id);
    },
    nearest: function (id, p, ext, out) {
      var e = vec(ext);
      var r = query(id).findNearestPoly(point(vec(p)), {halfExtents: point(e)});
      if (!r.success || !r.nearestRef) return 0;
      put(out, r.nearestPoint);
      return r.nearestRef;
    },
    findPath: function (id, startRef, endRef, s, e, path, maxPath) {
      var r = query(id).findPath(startRef, endRef, point(vec(s)), point(vec(e)), {maxPathPolys: maxPath});
      var n = r.success ? r.polys.size : -1;
      if (n > 0) HEAPU32.set(r.polys.getHeapView().subarray(0, n), path >> 2);
      r.polys.destroy();
      return n;
    },
    closestOnPoly: function (id, ref, p, out) {
      var r = query(id).closestPointOnPoly(ref, point(vec(p)));
      if (!r.success) return 0;
      put(out, r.closestPoint);
      return 1;
    },
    straightPath: function (id, s, e, path, count, verts, flags, refs, max) {
      var polys = uintArray(path, count);
      var r = query(id).findStraightPath(point(vec(s)), point(vec(e)), polys, {maxStraightPathPoints: max});
      polys.destroy();
      var n = r.success ? r.straightPathCount : -1;
      if (n > 0) {
        HEAPF32.set(r.straightPath.getHeapView().subarray(0, n * 3), verts >> 2);
        HEAPU8.set(r.straightPathFlags.getHeapView().subarray(0, n), flags);
        HEAPU32.set(r.straightPathRefs.getHeapView().subarray(0, n), refs >> 2);
      }
      r.straightPath.destroy();
      r.straightPathFlags.destroy();
      r.straightPathRefs.destroy();
      return n;
    },
    moveAlongSurface: function (id, startRef, s, e, out, visited, maxVisited) {
      var r = query(id).moveAlongSurface(startRef, point(vec(s)), point(vec(e)), {maxVisitedSize: maxVisited});
      if (!r.success) return -1;
      put(out, r.resultPosition);
      var n = Math.min(r.visited.length, maxVisited);
      for (var i = 0; i < n; ++i) HEAPU32[(visited >> 2) + i] = r.visited[i];
      return n;
    },
    polyHeight: function (id, ref, p, out) {
      var r = query(id).getPolyHeight(ref, point(vec(p)));
      if (!r.success) return 0;
      HEAPF32[out >> 2] = r.height;
      return 1;
    },
  };
}
