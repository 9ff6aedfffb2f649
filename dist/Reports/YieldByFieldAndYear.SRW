SRW-REPORT	1
title	Yield by Field and Year
sql	SELECT f."Field Name" AS "Field Name",\n  COALESCE(substr(c."Seeding Date", 1, 4),\n           (SELECT substr(MIN(h."Date"), 1, 4) FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID")) AS "Year",\n  c."Crop" AS "Crop", c."Variety" AS "Variety",\n  (SELECT SUM(h."Yield") FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID") AS "Yield",\n  (SELECT MAX(h."Yield Units") FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID") AS "Yield Units",\n  f."Size" AS "Area", f."Size Units" AS "Area Units"\nFROM "Fields" f\nCROSS JOIN "Crops" c ON c."Field ID" = f."Field ID"\nWHERE EXISTS (SELECT 1 FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID")\nORDER BY f."Field Name" COLLATE NOCASE, f."Field ID", "Year", c."Crop"
column	Year	Year	0.7	
column	Crop	Crop	1.5	
column	Variety	Variety	1.5	
column	Yield	Yield	1.1	#,#.00
column	Yield Units	Yield Units	1.0	
column	Area	Area	0.9	#,#.00
column	Area Units	Area Units	0.9	
group	Field Name	Field: 
total	Yield	avg
pageheader	1
pagefooter	1
end
