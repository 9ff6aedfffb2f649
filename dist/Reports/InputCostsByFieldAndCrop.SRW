SRW-REPORT	1
title	Input Costs by Field and Crop
sql	SELECT f."Field Name" || ' (' || COALESCE(printf('%g', f."Size"), '?') || ' ' || COALESCE(f."Size Units", '') || ')' AS "Field",\n  c."Crop" AS "Crop", c."Variety" AS "Variety", substr(c."Seeding Date", 1, 4) AS "Year",\n  COALESCE(fe."Cost", 0) AS "Fertilizer Cost", COALESCE(ch."Cost", 0) AS "Chemical Cost",\n  COALESCE(fe."Cost", 0) + COALESCE(ch."Cost", 0) AS "Total Cost",\n  CASE WHEN f."Size" > 0 THEN (COALESCE(fe."Cost", 0) + COALESCE(ch."Cost", 0)) / f."Size" END AS "Cost per Unit Area"\nFROM "Fields" f\nJOIN "Crops" c ON c."Field ID" = f."Field ID"\nLEFT JOIN (SELECT "Crop ID", SUM("Cost") AS "Cost" FROM "Fertilization" GROUP BY "Crop ID") fe ON fe."Crop ID" = c."Crop ID"\nLEFT JOIN (SELECT "Crop ID", SUM("Cost") AS "Cost" FROM "ChemicalApplication" GROUP BY "Crop ID") ch ON ch."Crop ID" = c."Crop ID"\nORDER BY f."Field Name", f."Field ID", c."Seeding Date"
column	Crop	Crop	1.3	
column	Variety	Variety	1.2	
column	Year	Year	0.6	
column	Fertilizer Cost	Fertilizer	1.2	$#,#.00
column	Chemical Cost	Chemical	1.2	$#,#.00
column	Total Cost	Total	1.2	$#,#.00
column	Cost per Unit Area	Per Unit Area	1.1	$#,#.00
group	Field	Field: 
total	Fertilizer Cost	sum
total	Chemical Cost	sum
total	Total Cost	sum
pageheader	1
pagefooter	1
end
