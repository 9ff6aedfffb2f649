SRW-REPORT	1
title	Yield by Field and Year
sql	SELECT f."Field Name" AS "Field Name",\n  COALESCE(substr(c."Seeding Date", 1, 4), substr(MIN(h."Date"), 1, 4)) AS "Year",\n  c."Crop" AS "Crop", c."Variety" AS "Variety", SUM(h."Yield") AS "Yield", h."Yield Units" AS "Yield Units",\n  f."Size" AS "Area", f."Size Units" AS "Area Units"\nFROM "Fields" f\nJOIN "Crops" c ON c."Field ID" = f."Field ID"\nJOIN "HarvestInformation" h ON h."Crop ID" = c."Crop ID"\nGROUP BY f."Field ID", c."Crop ID", h."Yield Units"\nORDER BY f."Field Name", f."Field ID", "Year", c."Crop"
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
