SRW-REPORT	1
title	Crop History by Field
sql	SELECT f."Field Name" AS "Field Name", c."Crop" AS "Crop", c."Variety" AS "Variety",\n  c."Seeding Date" AS "Seeding Date",\n  (SELECT SUM(h."Yield") FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID") AS "Yield",\n  (SELECT MAX(h."Yield Units") FROM "HarvestInformation" h WHERE h."Crop ID" = c."Crop ID") AS "Yield Units"\nFROM "Fields" f\nCROSS JOIN "Crops" c ON c."Field ID" = f."Field ID"\nORDER BY f."Field Name" COLLATE NOCASE, f."Field ID", c."Seeding Date", c."Crop ID"
column	Crop	Crop	1.8	
column	Variety	Variety	1.8	
column	Seeding Date	Seeding Date	1.3	ddddd
column	Yield	Yield	1.2	#,#.00
column	Yield Units	Yield Units	1.2	
group	Field Name	Field: 
total	Crop	count
pageheader	1
pagefooter	1
end
