// The map tab's page script. The program calls RabinekuMap.setTiles once the page has loaded,
// RabinekuMap.show after every refill of the results and RabinekuMap.select when a row is
// chosen. A click on a site is reported by a navigation to this page's own address with
// "?select=<row>", which the program cancels: the page never leaves.
'use strict';

var RabinekuMap = (function () {
  // Without the map library beside the page there is no map: say which file is missing.
  if (typeof L === 'undefined') {
    var missing = document.getElementById('notice');
    missing.textContent = '地図を表示できません：leaflet/leaflet.js がこのページのフォルダにありません。';
    missing.style.display = 'block';
    return { setTiles: function () {}, show: function () {}, select: function () {},
             refresh: function () {}, state: function () { return { notice: missing.textContent, sites: [] }; } };
  }

  // Before the first calculation: the prefecture's middle at a scale showing most of it.
  var map = L.map('map', { center: [34.7, 136.5], zoom: 9, minZoom: 5, maxZoom: 18 });
  var tiles = null;
  var sites = L.layerGroup().addTo(map);
  var jobLayer = L.layerGroup().addTo(map);
  var markers = [];     // one per grid row, in row order
  var jobSite = null;   // [lat, lon] of the last calculation
  var reach = null;     // the reach circle
  var selected = 0;     // grid row (1-based) shown as selected; 0 none
  var reapply = null;   // re-applies the last view once the map has its real size
  var notice = document.getElementById('notice');

  function setNotice(text) {
    notice.textContent = text || '';
    notice.style.display = text ? 'block' : 'none';
    document.body.classList.toggle('with-notice', !!text);
  }

  // What the colours mean, as the results grid colours its rows.
  var legend = L.control({ position: 'bottomleft' });
  legend.onAdd = function () {
    var box = L.DomUtil.create('div', 'rabineku-legend');
    [['#ff0000', '1位'], ['#ffc828', '2位'], ['#ffff00', '3位'], ['#d9ffff', '4位以下'],
     ['#a0a0a0', '合計なし']].forEach(function (entry) {
      var line = L.DomUtil.create('div', '', box);
      L.DomUtil.create('i', '', line).style.background = entry[0];
      line.appendChild(document.createTextNode(entry[1]));
    });
    var reachLine = L.DomUtil.create('div', '', box);
    L.DomUtil.create('i', 'reach', reachLine);
    reachLine.appendChild(document.createTextNode('現場から60km'));
    return box;
  };
  legend.addTo(map);

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  // Background tiles from url ({z}/{x}/{y}); the attribution names the tiles' source, linked
  // to link. Without network the tiles fail and the notice says so; sites and circle stay.
  function setTiles(url, attribution, link, offlineText) {
    if (tiles)
      map.removeLayer(tiles);
    var credit = link ? '<a href="' + escapeHtml(link) + '">' + escapeHtml(attribution) + '</a>'
                      : escapeHtml(attribution);
    tiles = L.tileLayer(url, { minZoom: 5, maxZoom: 18, attribution: credit });
    tiles.on('tileerror', function () { setNotice(offlineText); });
    tiles.on('tileload', function () { setNotice(''); });
    tiles.addTo(map);
  }

  function styleOf(marker) {
    var on = marker.options.row === selected;
    return { weight: on ? 3 : 1, color: on ? '#000000' : '#404040', radius: on ? 10 : 8 };
  }

  function report(row) {
    location.href = location.href.split(/[?#]/)[0] + '?select=' + row;
  }

  function tooltip(text) {
    var box = document.createElement('div');
    box.className = 'rabineku-tooltip';
    box.textContent = text;
    return box;
  }

  function fitReach() {
    if (reach)
      map.fitBounds(reach.getBounds(), { animate: false });
  }

  // data: { job: {lat, lon} or null, reachKm, selected, sites: [{row, name, lat, lon, colour,
  // tooltip}] }. A new job site brings the whole reach into view; otherwise the view stays.
  function show(data) {
    sites.clearLayers();
    jobLayer.clearLayers();
    markers = [];
    reach = null;
    selected = data.selected || 0;
    var moved = !data.job || !jobSite || jobSite[0] !== data.job.lat || jobSite[1] !== data.job.lon;
    jobSite = data.job ? [data.job.lat, data.job.lon] : null;
    if (jobSite) {
      reach = L.circle(jobSite, { radius: data.reachKm * 1000, color: '#0050ff', weight: 2,
                                  fillOpacity: 0.04, interactive: false }).addTo(jobLayer);
      L.marker(jobSite, { title: '現場' }).bindTooltip(tooltip(data.jobTooltip || '現場'))
        .addTo(jobLayer);
    }
    data.sites.forEach(function (s) {
      var m = L.circleMarker([s.lat, s.lon], { row: s.row, fillColor: s.colour, fillOpacity: 1,
                                               className: 'rabineku-site' });
      m.setStyle(styleOf(m));
      m.bindTooltip(tooltip(s.tooltip));
      m.on('click', function () { report(s.row); });
      m.addTo(sites);
      markers.push(m);
    });
    var chosen = markers[selected - 1];
    if (chosen)
      chosen.bringToFront();
    if (moved) {
      fitReach();
      reapply = fitReach;
    }
  }

  // Centres the map on the site of grid row (1-based) at the present zoom.
  function select(row) {
    selected = row;
    markers.forEach(function (m) { m.setStyle(styleOf(m)); });
    var m = markers[row - 1];
    if (!m)
      return;
    m.bringToFront();
    var at = m.getLatLng();
    map.setView(at, map.getZoom(), { animate: false });
    reapply = function () { map.setView(at, map.getZoom(), { animate: false }); };
  }

  // The tab became visible: the map takes its size and shows the last view again.
  function refresh() {
    map.invalidateSize({ pan: false });
    if (reapply)
      reapply();
  }

  // What the page shows, read back by the program's checks.
  function state() {
    var c = map.getCenter();
    return {
      center: { lat: c.lat, lon: c.lng }, zoom: map.getZoom(), selected: selected,
      width: map.getSize().x, height: map.getSize().y,
      notice: notice.style.display === 'block' ? notice.textContent : '',
      attribution: document.querySelector('.leaflet-control-attribution').textContent,
      job: jobSite ? { lat: jobSite[0], lon: jobSite[1] } : null,
      reachMetres: reach ? reach.getRadius() : 0,
      sites: markers.map(function (m) {
        var p = m.getLatLng();
        var box = m.getElement().getBoundingClientRect();
        return { row: m.options.row, lat: p.lat, lon: p.lng,
                 fill: m.getElement().getAttribute('fill'),
                 tooltip: m.getTooltip().getContent().textContent,
                 x: box.left + box.width / 2, y: box.top + box.height / 2 };
      })
    };
  }

  return { setTiles: setTiles, show: show, select: select, refresh: refresh, state: state };
})();
