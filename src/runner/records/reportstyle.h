#pragma once

// The style sheet of report.html: plain on screen, tables that scroll sideways on a phone, charts
// in a grid that folds to one column, and on paper no scrolling, no cut chart, colours kept.
inline constexpr char kReportStyle[] = R"css(
:root { color-scheme: light; font-family: system-ui, sans-serif; }
body { margin: 0 auto; max-width: 72rem; padding: 1rem; color: #1b1b1b; background: #fff; line-height: 1.4; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; word-break: break-word; }
h2 { font-size: 1.2rem; margin: 1.8rem 0 .5rem; border-bottom: 1px solid #ccc; }
p.note { color: #555; font-size: .9rem; margin: .25rem 0; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; font-size: .85rem; }
th, td { padding: .2rem .4rem; border: 1px solid #ddd; text-align: right; white-space: nowrap; }
th { background: #f2f2f2; white-space: normal; vertical-align: bottom; }
td.name, th.name { text-align: left; }
td.none { color: #999; }
svg.bar { width: 200px; height: 16px; display: block; }
svg.bar .axis { stroke: #bbb; stroke-width: 1; }
svg.bar .span { fill: #6b8fd6; }
svg.bar .mean { fill: #13306b; }
table.square td { min-width: 3rem; color: #000; }
.games { display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); gap: .8rem; }
figure { margin: 0; padding: .5rem; border: 1px solid #ddd; border-radius: 4px; break-inside: avoid; }
figcaption { font-size: .8rem; }
figcaption b { display: block; }
ul.players { list-style: none; margin: .3rem 0 0; padding: 0; font-size: .75rem; }
ul.players li { word-break: break-word; }
svg.centres { width: 100%; height: auto; display: block; }
svg.centres polyline { fill: none; stroke-width: 2; }
svg.centres .axis { stroke: #999; }
svg.centres .solo { stroke: #999; stroke-dasharray: 4 3; }
svg.centres text { font-size: 10px; fill: #555; }
ol.problems { font-size: .85rem; padding-left: 1.5rem; }
ol.problems li { word-break: break-word; }
footer { margin-top: 2rem; font-size: .8rem; color: #666; }
@media (max-width: 40rem) { body { padding: .5rem; } h1 { font-size: 1.3rem; } }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; }
  .scroll { overflow: visible; }
  td.name { white-space: normal; overflow-wrap: break-word; max-width: 14rem; }
  h2 { break-after: avoid; }
  table, figure { break-inside: avoid; }
  .games { grid-template-columns: repeat(3, 1fr); }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)css";
