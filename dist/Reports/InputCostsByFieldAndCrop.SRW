SRW-REPORT	1
title	Input Costs by Field and Crop
sql	SELECT "Field", "Crop", "Variety", "Year", "Fertilizer Cost", "Chemical Cost",\n  "Fertilizer Cost" + "Chemical Cost" AS "Total Cost",\n  CASE WHEN "Size" > 0 THEN ("Fertilizer Cost" + "Chemical Cost") / "Size" END AS "Cost per Unit Area"\nFROM (\n  SELECT f."Field Name" || ' (' || COALESCE(printf('%g', f."Size"), '?') || ' ' || COALESCE(f."Size Units", '') || ')' AS "Field",\n    f."Size" AS "Size", c."Crop" AS "Crop", c."Variety" AS "Variety", substr(c."Seeding Date", 1, 4) AS "Year",\n    COALESCE((SELECT SUM(x."Cost") FROM "Fertilization" x WHERE x."Crop ID" = c."Crop ID"), 0) AS "Fertilizer Cost",\n    COALESCE((SELECT SUM(x."Cost") FROM "ChemicalApplication" x WHERE x."Crop ID" = c."Crop ID"), 0) AS "Chemical Cost",\n    f."Field Name" AS "Name", f."Field ID" AS "Field ID", c."Seeding Date" AS "Seeded", c."Crop ID" AS "Crop ID"\n  FROM "Fields" f\n  CROSS JOIN "Crops" c ON c."Field ID" = f."Field ID"\n  ORDER BY f."Field Name" COLLATE NOCASE, f."Field ID", c."Seeding Date", c."Crop ID")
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
