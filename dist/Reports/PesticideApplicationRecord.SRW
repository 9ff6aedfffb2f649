SRW-REPORT	1
title	Pesticide Application Record
sql	SELECT f."Field Name" || COALESCE(', ' || NULLIF(f."Legal Land Description", ''), '') AS "Location",\n  a."Date Applied" AS "Date Applied",\n  CASE WHEN a."Start Time" IS NULL AND a."End Time" IS NULL THEN NULL\n    ELSE COALESCE(substr(a."Start Time", 1, 5), '') || '-' || COALESCE(substr(a."End Time", 1, 5), '') END AS "Time",\n  c."Crop" || COALESCE(' (' || substr(c."Seeding Date", 1, 4) || ')', '') AS "Crop", a."Chemical" AS "Chemical",\n  CASE WHEN (SELECT MAX(x."Restricted Use") FROM "ChemicalsList" x WHERE upper(x."Chemical") = upper(a."Chemical")) = 1\n    THEN 'RUP' END AS "Restricted",\n  a."Registration Number" AS "Registration Number",\n  CASE WHEN a."ChemicalRate" IS NOT NULL\n    THEN printf('%g', a."ChemicalRate") || COALESCE(' ' || a."ChemicalRateUnits", '') END AS "Rate",\n  CASE WHEN a."Total Amount" IS NOT NULL THEN printf('%g', a."Total Amount") END AS "Total Amount",\n  CASE WHEN a."Area Treated" IS NOT NULL\n    THEN printf('%g', a."Area Treated") || COALESCE(' ' || a."Area Units", '') END AS "Area Treated",\n  a."Applicator" AS "Applicator",\n  (SELECT MIN(p."Certification Number") FROM "ApplicatorsList" p WHERE upper(p."Applicator") = upper(a."Applicator"))\n    AS "Certification Number",\n  a."Target Pest" AS "Target Pest", a."REI Ends" AS "REI Ends", a."PHI Ends" AS "PHI Ends"\nFROM "ChemicalApplication" a\nJOIN "Crops" c ON c."Crop ID" = a."Crop ID"\nJOIN "Fields" f ON f."Field ID" = c."Field ID"\nORDER BY f."Field Name" COLLATE NOCASE, f."Field ID", c."Seeding Date", c."Crop ID", a."Date Applied", a."Start Time",\n  a."Chemical App ID"
column	Date Applied	Date	0.7	ddddd
column	Time	Time	0.9	
column	Chemical	Product	1.15	
column	Restricted	RUP	0.35	
column	Registration Number	Reg. No.	0.85	
column	Rate	Rate	0.65	
column	Total Amount	Total	0.45	
column	Area Treated	Area	0.7	
column	Applicator	Applicator	0.9	
column	Certification Number	Cert. No.	0.8	
column	Target Pest	Target Pest	0.95	
column	REI Ends	REI Ends	1.3	c
column	PHI Ends	PHI Ends	0.7	ddddd
group	Location	Field: 
group	Crop	Crop: 
landscape	1
pageheader	1
pagefooter	1
end
